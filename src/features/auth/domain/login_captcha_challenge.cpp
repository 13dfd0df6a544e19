/*
 * Turns the details of a captcha refusal into a checked value: each field is tested in turn, the
 * picture is decoded from its data URI, and the lifetime is added to the caller's clock reading.
 * The first breach throws, so no partly read challenge is ever returned.
 */
#include "features/auth/domain/login_captcha_challenge.h"

#include "core/text/form_query.h"
#include "core/text/json_fields.h"
#include "features/auth/domain/format_error.h"
#include "features/auth/domain/instant_range.h"
#include "features/auth/domain/type_error.h"

#include <QStringList>

#include <limits>

namespace qihe::auth {

namespace {

[[noreturn]] void refuse(const char *what)
{
    throw FormatError(std::string("captcha: ") + what);
}

bool isAllowedMediaType(const QString &mediaType)
{
    static const QStringList allowed = {QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
        QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    return allowed.contains(mediaType, Qt::CaseInsensitive);
}

// "data:" [media type] *(";" parameter) ";base64" "," content
QByteArray imageFromDataUri(const QString &uri)
{
    // The scheme's case is ignored. Passing this test also puts the first comma at index 5 or
    // later, so the slice below never gets a negative length.
    if (!uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        refuse("image is not a data URI");
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0)
        refuse("image has no content");
    // For "data:image/png;base64,AAAA" the comma is at 21, so the 16 characters from index 5 split
    // into "image/png" and "base64".
    const QStringList header = uri.sliced(5, comma - 5).split(u';');
    // Only the last part must be "base64"; parameters between it and the media type are accepted
    // and ignored.
    if (header.size() < 2 || header.back().compare(QLatin1String("base64"), Qt::CaseInsensitive) != 0)
        refuse("image is not base64");
    if (!isAllowedMediaType(header.front()))
        refuse("image media type");

    // The content may carry "%XX" escapes (for example "%2B" for "+").
    const auto content = text::percentDecodedBytes(QStringView(uri).sliced(comma + 1));
    if (!content)
        refuse("image escape");
    // By default Qt skips characters that are not base64; this option makes them an error, so a
    // damaged picture is refused.
    const auto decoded = QByteArray::fromBase64Encoding(*content, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        refuse("image content");
    // Empty content decodes without an error, so it needs its own test.
    if (decoded.decoded.isEmpty())
        refuse("image is empty");
    return decoded.decoded;
}

} // namespace

LoginCaptchaChallenge::LoginCaptchaChallenge(QString challengeId, QByteArray image, async::Instant expiresAt)
    : m_challengeId(std::move(challengeId))
    , m_image(std::move(image))
    , m_expiresAt(expiresAt)
{ }

LoginCaptchaChallenge LoginCaptchaChallenge::fromJson(const Json &details, async::Instant now)
{
    if (!details.is_object())
        refuse("details are not an object");

    const Json &id = text::jsonMember(details, "challengeId");
    // The type test comes first because get_ref needs a value that really is a string.
    if (!id.is_string() || id.get_ref<const std::string &>().empty())
        refuse("challengeId");

    const Json &image = text::jsonMember(details, "image");
    const Json &lifetime = text::jsonMember(details, "expiresInSeconds");
    if (!image.is_string())
        refuse("image is not text");
    // A JSON integer only; one beyond 64 signed bits is no integer of ours.
    if (!lifetime.is_number_integer()
        || (lifetime.is_number_unsigned()
            && lifetime.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        || lifetime.get<qint64>() <= 0)
        refuse("expiresInSeconds");

    QByteArray bytes = imageFromDataUri(fromUtf8(image.get_ref<const std::string &>()));

    const Json &message = text::jsonMember(details, "message");
    // An absent or null message passes. This check follows the picture's, so if both are bad the
    // FormatError is the one thrown.
    if (!message.is_null() && !message.is_string())
        throw TypeError("captcha: message is not text");

    // A positive lifetime can still be too large to add to now, which gives none here.
    const auto expiresAt = instantAfterSeconds(now, lifetime.get<qint64>());
    if (!expiresAt)
        refuse("expiresInSeconds out of range");
    return LoginCaptchaChallenge(fromUtf8(id.get_ref<const std::string &>()), std::move(bytes), *expiresAt);
}

} // namespace qihe::auth
