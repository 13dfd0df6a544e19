#pragma once

#include "shared/theme/hct.h"

#include <QtGlobal>

namespace qihe::theme {

/// All tones of one HCT hue and chroma. A tone whose chroma sRGB cannot reach gets the largest
/// chroma it can.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma) noexcept
        : m_hue(hue)
        , m_chroma(chroma)
    { }

    /// The palette of a colour's own hue and chroma.
    static TonalPalette fromArgb(quint32 argb) noexcept;

    double hue() const noexcept { return m_hue; }
    double chroma() const noexcept { return m_chroma; }

    /// The colour at a tone from 0 (black) to 100 (white).
    quint32 tone(double tone) const noexcept;
    Hct hct(double tone) const noexcept;

private:
    double m_hue;
    double m_chroma;
};

} // namespace qihe::theme
