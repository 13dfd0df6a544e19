#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qihe::ops {

/// Cleans a text of secrets and personal data before it leaves the device in an error report or
/// in feedback. The passes run in this order, each over the result of the one before, each
/// replacing every match from left to right:
///
///  1. a named secret, "key: value" or "key=value", also quoted as in JSON, or as JSON written
///     inside a JSON string ({\"password\":\"x\"}): keys holding password, passwd, token, cookie,
///     secret, device_id, deviceid, student_id or studentid anywhere ("password2"), and the keys
///     username, authorization, 学号, 手机号, 密码 and 口令 (letter case ignored); the separator is
///     ":", "=", "：", "＝" or a percent-encoded ":" or "=" ("passwd%3D..."); the value runs to the
///     end of its quotes, to the closing bracket of an array or object, or else up to the next
///     line feed, ",", "}" or "&" (or "%26" after an encoded separator); a cookie header
///     ("Set-Cookie: ...") runs to the end of its line;
///  2. the same with further keys, which can only add masks to the first pass: keys ending in
///     pwd, ticket, sessionid, sessid or key, and every key of both lists in the plural ("tokens");
///  3. credentials: "Bearer", spaces (also "%20") and the credential after them (and a "Bearer"
///     credential right after that), and the backend's tokens (one of the configured prefixes,
///     letter case ignored, and the token characters after it);
///  4. compact JOSE values (JWTs, encrypted envelopes) and other base64 JSON: "eyJ" and at least
///     13 more base64 characters or dots;
///  5. UUIDs;
///  6. links with a query or a fragment, of any scheme ("[链接]");
///  7. the user's folder name in "/Users/<name>" and "/home/<name>" ("[用户目录]");
///  8. e-mail addresses ("[邮箱]");
///  9. mobile numbers written in groups ("138 0013 8000", "138-0013-8000");
/// 10. six or more digits in a row, with the check letter of an ID-card number.
/// Everything else is "[已隐藏]". Every pass takes time linear in the text, whatever its shape.
///
/// It fails closed: a text it cannot check as a whole (longer than kMaxCheckedLength) or a
/// failure while checking gives the mask alone, never the text.
class Redactor
{
public:
    /// The backend's token prefixes, such as "qh2_"; empty ones are ignored.
    explicit Redactor(QStringList tokenPrefixes);

    /// The prefixes of the tokens the backend issues: the sign-in session's access token and the
    /// password-reset id, from the build settings.
    static QStringList backendTokenPrefixes();

    /// The cleaned text. An unpaired surrogate comes out as U+FFFD.
    QString redact(QStringView text) const noexcept;

    /// The longest text checked (in UTF-16 units); a longer one is masked whole.
    static constexpr qsizetype kMaxCheckedLength = qsizetype(1) << 20;

    static const QString &hiddenMask();
    static const QString &linkMask();
    static const QString &homeMask();
    static const QString &emailMask();

private:
    QString redactChecked(QStringView text) const;

    QStringList m_tokenPrefixes;
};

} // namespace qihe::ops
