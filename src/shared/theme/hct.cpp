/*
 * Both factories end in the one constructor, which measures hue and chroma through CAM16 and tone
 * through L* from the packed colour; from() first has the solver pick that colour.
 */
#include "shared/theme/hct.h"

#include "shared/theme/cam16.h"
#include "shared/theme/color_space.h"
#include "shared/theme/hct_solver.h"

namespace qihe::theme {

Hct::Hct(quint32 argb) noexcept
    : m_argb(argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    m_hue = cam.hue();
    m_chroma = cam.chroma();
    m_tone = lstarFromArgb(argb);
}

Hct Hct::from(double hue, double chroma, double tone) noexcept
{
    return Hct(HctSolver::solveToArgb(hue, chroma, tone));
}

Hct Hct::fromArgb(quint32 argb) noexcept
{
    return Hct(argb);
}

} // namespace qihe::theme
