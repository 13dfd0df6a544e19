#pragma once

#include <QtGlobal>

#include <array>

namespace qihe::theme {

/// sRGB, linear RGB, XYZ, L*a*b* and L* conversions under the D65 white point. Linear channels and
/// Y run from 0 to 100; L* (the HCT tone) from 0 to 100.

/// The red, green and blue bytes of an ARGB colour.
int redOf(quint32 argb) noexcept;
int greenOf(quint32 argb) noexcept;
int blueOf(quint32 argb) noexcept;

/// An opaque ARGB colour from channel bytes (each taken modulo 256).
quint32 argbFromRgb(int red, int green, int blue) noexcept;

/// A channel byte (0..255) to its linear value (0..100).
double linearized(double channel) noexcept;

/// A linear value (0..100) to the nearest channel byte, clamped to 0..255.
int delinearized(double linear) noexcept;

/// A linear value (0..100) to the unrounded channel value (0..255).
double delinearizedExact(double linear) noexcept;

quint32 argbFromLinearRgb(const std::array<double, 3> &linear) noexcept;
std::array<double, 3> labFromArgb(quint32 argb) noexcept;

double yFromLstar(double lstar) noexcept;
double lstarFromY(double y) noexcept;
double lstarFromArgb(quint32 argb) noexcept;

/// The grey whose L* is the given one.
quint32 argbFromLstar(double lstar) noexcept;

/// Rounds half up, like the reference schemes do (0.5 -> 1, -0.5 -> 0).
double roundHalfUp(double value) noexcept;

/// Degrees folded into [0, 360).
double sanitizeDegrees(double degrees) noexcept;

double clampDouble(double low, double high, double value) noexcept;

} // namespace qihe::theme
