/*
 * Checks the rounded hue, chroma and tone against one fixed region; a colour inside it is solved
 * again at tone 70, above the dark limit of 65, with hue and chroma unchanged.
 */
#include "shared/theme/dislike_analyzer.h"

#include "shared/theme/color_space.h"

namespace qihe::theme {

bool DislikeAnalyzer::isDisliked(const Hct &color) noexcept
{
    const double hue = roundHalfUp(color.hue());
    const bool yellowGreen = hue >= 90.0 && hue <= 111.0;
    const bool colourful = roundHalfUp(color.chroma()) > 16.0;
    const bool dark = roundHalfUp(color.tone()) < 65.0;
    return yellowGreen && colourful && dark;
}

Hct DislikeAnalyzer::fixIfDisliked(const Hct &color) noexcept
{
    if (isDisliked(color))
        return Hct::from(color.hue(), color.chroma(), 70.0);
    return color;
}

} // namespace qihe::theme
