#pragma once

#include <QtGlobal>

namespace qihe::theme {

/// A colour in HCT: CAM16 hue and chroma with L* as tone. Always an sRGB colour; the hue, chroma
/// and tone are those of that colour, which may differ slightly from what was asked for.
class Hct
{
public:
    /// The sRGB colour nearest to the given hue (degrees), chroma and tone (0..100).
    static Hct from(double hue, double chroma, double tone) noexcept;
    static Hct fromArgb(quint32 argb) noexcept;

    double hue() const noexcept { return m_hue; }
    double chroma() const noexcept { return m_chroma; }
    double tone() const noexcept { return m_tone; }
    quint32 argb() const noexcept { return m_argb; }

private:
    explicit Hct(quint32 argb) noexcept;

    double m_hue;
    double m_chroma;
    double m_tone;
    quint32 m_argb;
};

} // namespace qihe::theme
