#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"

#include <QByteArray>
#include <QString>

namespace qihe::auth {

/// A picture captcha demanded by the backend with its "captcha_required" refusal. An immutable
/// value: the picture bytes are a private copy that every copy of the record shares (QByteArray
/// detaches on write, so nobody can change them under another holder).
class LoginCaptchaChallenge
{
public:
    /// Takes the fields as given; fromJson() is the checked way in.
    LoginCaptchaChallenge(QString challengeId, QByteArray image, async::Instant expiresAt);

    /// Reads the error details of a "captcha_required" refusal: "challengeId" non-empty text (not
    /// trimmed), "image" a base64 data URI of image/jpeg, image/png, image/gif or image/webp
    /// with content, "expiresInSeconds" a JSON integer above 0 (text is refused), and "message",
    /// when present, text (not kept). The captcha expires `expiresInSeconds` after `now`.
    /// Throws FormatError, or TypeError for a "message" that is not text.
    static LoginCaptchaChallenge fromJson(const Json &details, async::Instant now);

    /// Sent back with the answer as "challengeId".
    const QString &challengeId() const { return m_challengeId; }
    /// The picture (JPEG, PNG, GIF or WebP).
    const QByteArray &image() const { return m_image; }
    /// After it the answer is refused locally.
    async::Instant expiresAt() const { return m_expiresAt; }

    friend bool operator==(const LoginCaptchaChallenge &, const LoginCaptchaChallenge &) = default;

private:
    QString m_challengeId;
    QByteArray m_image;
    async::Instant m_expiresAt;
};

} // namespace qihe::auth
