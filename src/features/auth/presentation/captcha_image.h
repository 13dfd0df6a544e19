#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace qihe::auth {

/// Decodes the picture of a sign-in captcha. Only the formats the backend may send are read
/// (PNG, JPEG, GIF, WebP), told apart by their content, not by the type the data URI claimed;
/// anything else, and bytes that do not decode, give none, and the page shows its refresh icon
/// instead. An animated GIF gives its first frame.
std::optional<QImage> decodeCaptchaImage(const QByteArray &bytes);

/// The image as a "data:image/png;base64,..." URL, which a QML Image shows without any image
/// plug-in. Empty for a null image.
QString pngDataUrl(const QImage &image);

} // namespace qihe::auth
