#pragma once

#include "core/async/timer_handle.h"
#include "features/campus/domain/campus_code.h"
#include "features/campus/presentation/code/payment_watch.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/campus/application/campus_controller.h")
Q_MOC_INCLUDE("core/platform/app_lifecycle.h")

#include <memory>
#include <optional>

namespace qihe::platform {
class AppLifecycle;
}

namespace qihe::campus {

class CampusController;
class CampusCodeController;

inline constexpr char16_t kCodeSheetTitle[] = u"付款码";
inline constexpr char16_t kShowToCashier[] = u"向收银员出示此码";
inline constexpr char16_t kPaymentDone[] = u"已完成支付";
inline constexpr char16_t kFetchingCode[] = u"正在获取付款码…";
inline constexpr char16_t kRefreshesIn[] = u" 秒后刷新";
inline constexpr char16_t kBalancePrefix[] = u"余额 ¥";
inline constexpr char16_t kInfoSeparator[] = u" · ";

/// The payment-code sheet's fixed texts.
struct CodeSheetTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString codeName MEMBER codeName CONSTANT)
    Q_PROPERTY(QString paidTitle MEMBER paidTitle CONSTANT)
    Q_PROPERTY(QString paidPrefix MEMBER paidPrefix CONSTANT)
    Q_PROPERTY(QString fetching MEMBER fetching CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
    Q_PROPERTY(QString refresh MEMBER refresh CONSTANT)

public:
    QString title = QString::fromUtf16(kCodeSheetTitle);
    QString codeName = QStringLiteral("付款码二维码");
    QString paidTitle = QStringLiteral("支付成功");
    QString paidPrefix = QStringLiteral("-¥");
    QString fetching = QString::fromUtf16(kFetchingCode);
    QString retry = QStringLiteral("重试");
    QString refresh = QStringLiteral("刷新");
};

/// The payment-code sheet: the card's QR code for a cashier, a countdown to the code's expiry,
/// and, once the card balance drops, the payment in its place. The payment-code controller
/// fetches, renews and drops the code; this model only shows what it holds (and only while it is
/// usable), runs the sheet's payment watch and its one-second repaint.
///
/// QML makes one per sheet with the campus controller and the lifecycle, calls start() after the
/// first frame and dispose() when the sheet goes (the destructor does it too). Every property
/// notifies through `changed`. The code's content is `payload` for the QR view alone: no text
/// of the sheet shows it.
class CampusCodeSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CampusCodeSheetModel)
    /// The CampusController.
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY setupChanged REQUIRED)
    /// The platform's AppLifecycle.
    Q_PROPERTY(qihe::platform::AppLifecycle *lifecycle READ lifecycle WRITE setLifecycle NOTIFY setupChanged REQUIRED)

    /// The line under the title.
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    /// The status line's key: "loading", "failure" or "ready".
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    /// "N 秒后刷新", with " · 余额 ¥…" when the school allows; empty without a code.
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
    Q_PROPERTY(QString payload READ payload NOTIFY changed)
    /// A usable code whose payload the QR encoder takes: the tile draws it; otherwise the tile
    /// shows the placeholder, never a blank square.
    Q_PROPERTY(bool drawsCode READ drawsCode NOTIFY changed)
    /// The usable code's expiry, invalid without one; also the key of the tile's cross-fade.
    Q_PROPERTY(QDateTime expiresAt READ expiresAt NOTIFY changed)
    /// Moves on whenever the ring restarts: from ringStart down to 0 over ringLength ms.
    Q_PROPERTY(int ringRevision READ ringRevision NOTIFY changed)
    Q_PROPERTY(double ringStart READ ringStart NOTIFY changed)
    Q_PROPERTY(int ringLength READ ringLength NOTIFY changed)

    /// A payment was detected: the overlay shows instead of the code.
    Q_PROPERTY(bool paid READ paid NOTIFY changed)
    Q_PROPERTY(double paidAmount READ paidAmount NOTIFY changed)
    Q_PROPERTY(double paidBalance READ paidBalance NOTIFY changed)
    Q_PROPERTY(QString paidMerchant READ paidMerchant NOTIFY changed)
    /// start() has run.
    Q_PROPERTY(bool started READ started NOTIFY changed)
    /// The sheet's fixed texts.
    Q_PROPERTY(qihe::campus::CodeSheetTexts texts READ texts CONSTANT)

public:
    enum class Status { Loading, Failure, Ready };
    Q_ENUM(Status)

    static constexpr double kWideFrom = 360;
    static constexpr double kLargestSide = 196;
    /// White around the code inside the tile.
    static constexpr double kTileMargin = 12;

    explicit CampusCodeSheetModel(QObject *parent = nullptr);
    ~CampusCodeSheetModel() override;

    CampusController *campus() const;
    void setCampus(CampusController *campus);
    platform::AppLifecycle *lifecycle() const;
    void setLifecycle(platform::AppLifecycle *lifecycle);

    /// The side margin for a content width: 16 below 360, else 24.
    Q_INVOKABLE static double sidePadding(double width);
    /// The QR side for a content width: at most 196, and the width less both margins and the
    /// tile's own 12 on each side.
    Q_INVOKABLE static double qrSide(double width);

    QString headerLine() const;
    Status status() const;
    QString statusKey() const;
    QString failureMessage() const;
    QString countdownText() const;
    int secondsLeft() const;
    bool hasCode() const { return code().has_value(); }
    QString payload() const;
    bool drawsCode() const;
    QDateTime expiresAt() const;
    int ringRevision() const noexcept { return m_ringRevision; }
    double ringStart() const noexcept { return m_ringStart; }
    int ringLength() const noexcept { return m_ringLength; }
    bool paid() const;
    double paidAmount() const;
    double paidBalance() const;
    QString paidMerchant() const;

    /// The code to show now: usable, and checked against the clock at every read.
    std::optional<CampusCode> code() const;
    PaymentWatch *watch() const { return m_watch.get(); }
    bool started() const noexcept { return m_started; }
    static CodeSheetTexts texts() { return {}; }

    /// The sheet is on screen: listen, ask for a code and start the payment watch.
    Q_INVOKABLE void start();
    /// "刷新" and "重试": a new code (the controller shares one in flight).
    Q_INVOKABLE void refresh();
    /// The sheet has gone: stop listening and watching, then, a turn later, let the code go.
    Q_INVOKABLE void dispose();

signals:
    void setupChanged();
    void changed();

private:
    void onCode();
    void onPaid();
    void onLifecycle(Qt::ApplicationState state);
    CampusCodeController *codes() const;

    QPointer<CampusController> m_campus;
    QPointer<platform::AppLifecycle> m_lifecycle;
    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<PaymentWatch> m_watch;
    std::optional<CampusCode> m_lastCode;
    // The last payload put to the encoder and whether it took it (read once a second).
    mutable QString m_checkedPayload;
    mutable bool m_payloadEncodes = false;
    async::TimerHandle m_repaint;
    int m_ringRevision = 0;
    double m_ringStart = 0;
    int m_ringLength = 0;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace qihe::campus
