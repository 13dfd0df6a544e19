#include "features/campus/presentation/code/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace qihe::campus {

namespace {

// Version 40 at level M holds at most 5596 digits; any longer text cannot be coded, so it is
// never handed to the encoder.
constexpr qsizetype kLongestCodable = 5596;

struct FreeCode
{
    void operator()(QRcode *code) const noexcept { QRcode_free(code); }
};

} // namespace

QrCode QrCode::encode(const QString &text)
{
    if (text.isEmpty() || text.contains(QChar(u'\0')))
        return {};
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > kLongestCodable)
        return {};
    // Version 0 asks for the smallest; the 8-bit hint with case sensitivity still codes digit
    // runs as numbers and letters as they are.
    const std::unique_ptr<QRcode, FreeCode> coded(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!coded || coded->version < 1 || coded->version > 40 || coded->width != 4 * coded->version + 17)
        return {};
    QrCode result;
    result.m_version = coded->version;
    result.m_size = coded->width;
    const std::size_t count = std::size_t(coded->width) * std::size_t(coded->width);
    result.m_modules.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        result.m_modules[k] = (coded->data[k] & 1) != 0;
    return result;
}

bool QrCode::dark(int row, int column) const noexcept
{
    if (row < 0 || column < 0 || row >= m_size || column >= m_size)
        return false;
    return m_modules[std::size_t(row) * std::size_t(m_size) + std::size_t(column)];
}

} // namespace qihe::campus
