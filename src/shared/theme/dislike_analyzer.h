#pragma once

#include "shared/theme/hct.h"

namespace qihe::theme {

/// Dark yellow-greens read as bile and rot to most people; a theme never derives one.
class DislikeAnalyzer
{
public:
    static bool isDisliked(const Hct &color) noexcept;

    /// The colour lifted to tone 70 when disliked, otherwise the colour itself.
    static Hct fixIfDisliked(const Hct &color) noexcept;
};

} // namespace qihe::theme
