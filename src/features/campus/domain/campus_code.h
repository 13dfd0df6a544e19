#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// The card's payment code: the content of its QR code and when it stops being valid. Its text
/// form never shows the code or any other field.
class CampusCode
{
public:
    CampusCode(QString qrcode, QString balance, QString idSerial, QString userName, bool displayInfo,
        bool displayBalance, async::Instant expiresAt);

    /// Reads "qrcode" (required text), "mode", "qrcodeType" (texts, checked only), "balance",
    /// "idSerial", "userName" (texts), "displayInfo", "displayBalance" (flags, false when absent)
    /// and "expiresInSeconds" (whole number), in that order. The code expires that many seconds
    /// after `now`, the instant at which the request started; a count of 0 or less, or one too
    /// large for the clock, throws invalidResponseFailure() like every other breach.
    static CampusCode fromJson(const Json &object, async::Instant now);

    /// The content of the QR code: a secret, never logged.
    const QString &qrcode() const { return m_qrcode; }
    const QString &balance() const { return m_balance; }
    const QString &idSerial() const { return m_idSerial; }
    const QString &userName() const { return m_userName; }
    bool displayInfo() const { return m_displayInfo; }
    bool displayBalance() const { return m_displayBalance; }
    async::Instant expiresAt() const { return m_expiresAt; }

    /// True from the instant expiresAt() on.
    bool isExpired(async::Instant now) const { return now >= m_expiresAt; }

    /// "CampusCode([redacted])".
    QString toString() const;

    friend bool operator==(const CampusCode &, const CampusCode &) = default;

private:
    QString m_qrcode;
    QString m_balance;
    QString m_idSerial;
    QString m_userName;
    bool m_displayInfo;
    bool m_displayBalance;
    async::Instant m_expiresAt;
};

} // namespace qihe::campus
