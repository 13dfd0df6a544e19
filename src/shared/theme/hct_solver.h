#pragma once

#include <QtGlobal>

namespace qihe::theme {

/// Finds the sRGB colour for an HCT hue, chroma and tone. When the chroma is out of reach at that
/// hue and tone, the answer keeps hue and tone and takes the largest chroma sRGB allows.
class HctSolver
{
public:
    static quint32 solveToArgb(double hueDegrees, double chroma, double lstar) noexcept;
};

} // namespace qihe::theme
