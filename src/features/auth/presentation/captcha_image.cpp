#include "features/auth/presentation/captcha_image.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QImageReader>
#include <QImageWriter>

namespace qihe::auth {

namespace {

// The image plug-ins' names for the formats a captcha may come in. JPEG and GIF need the plug-ins
// of Qt's GUI package, WebP the image-formats package (qt6-image-formats-plugins).
const QByteArrayList kCaptchaFormats = {"png", "jpeg", "gif", "webp"};

} // namespace

std::optional<QImage> decodeCaptchaImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QByteArray copy = bytes; // QBuffer needs a non-const array; the caller's stays shared
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The reader names the format it found in the content ("jpg" is reported as "jpeg").
    if (!kCaptchaFormats.contains(reader.format().toLower()))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString pngDataUrl(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace qihe::auth
