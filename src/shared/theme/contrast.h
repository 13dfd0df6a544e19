#pragma once

namespace qihe::theme {

/// WCAG contrast between tones (L*, 0..100), and tones that reach a given ratio.
class Contrast
{
public:
    /// The contrast ratio, 1 to 21; tones outside 0..100 are clamped.
    static double ratioOfTones(double toneA, double toneB) noexcept;

    /// A tone at least as light as `tone` with `ratio` against it, or -1 when there is none.
    static double lighter(double tone, double ratio) noexcept;
    /// A tone at least as dark as `tone` with `ratio` against it, or -1 when there is none.
    static double darker(double tone, double ratio) noexcept;

    /// As lighter(), but 100 when the ratio cannot be reached.
    static double lighterUnsafe(double tone, double ratio) noexcept;
    /// As darker(), but 0 when the ratio cannot be reached.
    static double darkerUnsafe(double tone, double ratio) noexcept;
};

} // namespace qihe::theme
