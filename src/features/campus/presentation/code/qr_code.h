#pragma once

#include <QString>

#include <vector>

namespace qihe::campus {

/// The modules of one QR code: `size` × `size`, row by row, true for a dark module. Built by
/// encode(), which codes the whole text at error-correction level M in the smallest version that
/// holds it, or gives an empty code when it cannot: a code that dropped part of its text would
/// send a cashier something else.
class QrCode
{
public:
    /// No modules: nothing to draw.
    QrCode() = default;

    /// The code of `text` (UTF-8, runs of digits coded as numbers). Empty for an empty text, a
    /// text holding U+0000 (the encoder reads a C string and would stop there) and a text too
    /// long for version 40.
    static QrCode encode(const QString &text);

    bool isEmpty() const noexcept { return m_size == 0; }
    /// 1 to 40; 0 when empty.
    int version() const noexcept { return m_version; }
    /// 4 × version + 17 modules a side; 0 when empty.
    int size() const noexcept { return m_size; }
    /// Row `row`, column `column` is dark; false outside the code.
    bool dark(int row, int column) const noexcept;

    friend bool operator==(const QrCode &, const QrCode &) = default;

private:
    int m_version = 0;
    int m_size = 0;
    std::vector<bool> m_modules;
};

} // namespace qihe::campus
