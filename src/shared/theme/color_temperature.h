#pragma once

#include "shared/theme/hct.h"

namespace qihe::theme {

/// Warm and cool colours (Ou, Woodcock and Wright's temperature over L*a*b*), used to find the
/// colour that balances a seed: as cool as the seed is warm, at the seed's chroma and tone.
class ColorTemperature
{
public:
    /// Below 0 is cool, above 0 warm.
    static double rawTemperature(const Hct &color) noexcept;

    /// The seed's complement among the 361 whole-degree hues at its chroma and tone.
    static Hct complement(const Hct &seed);
};

} // namespace qihe::theme
