#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace qihe::testing {

/// A small picture in one colour, as PNG bytes (a captcha's image, a data address).
inline QByteArray samplePng(int width = 120, int height = 48, QColor fill = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace qihe::testing
