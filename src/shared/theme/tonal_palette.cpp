/*
 * Makes the tones of one hue and chroma as ARGB; hct() converts that ARGB back, so it reports the
 * chroma actually reached.
 */
#include "shared/theme/tonal_palette.h"

namespace qihe::theme {

TonalPalette TonalPalette::fromArgb(quint32 argb) noexcept
{
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

quint32 TonalPalette::tone(double tone) const noexcept
{
    return Hct::from(m_hue, m_chroma, tone).argb();
}

Hct TonalPalette::hct(double tone) const noexcept
{
    return Hct::fromArgb(this->tone(tone));
}

} // namespace qihe::theme
