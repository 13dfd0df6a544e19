#pragma once

#include <QtGlobal>

#include <array>

namespace qihe::theme {

/// The CAM16 viewing conditions every colour here is judged in: a display under average light
/// (D65 white, 200 lux, an L* 50 grey around it, average surround, no illuminant discounting).
struct ViewingConditions
{
    double n;
    double aw;
    double nbb;
    double ncb;
    double c;
    double nc;
    std::array<double, 3> rgbD;
    double fl;
    double flRoot;
    double z;

    static const ViewingConditions &standard();
};

/// A colour's appearance in CAM16: hue angle in degrees [0, 360), chroma and lightness J.
class Cam16
{
public:
    static Cam16 fromArgb(quint32 argb) noexcept;

    double hue() const noexcept { return m_hue; }
    double chroma() const noexcept { return m_chroma; }
    double j() const noexcept { return m_j; }

private:
    Cam16(double hue, double chroma, double j)
        : m_hue(hue)
        , m_chroma(chroma)
        , m_j(j)
    { }

    double m_hue;
    double m_chroma;
    double m_j;
};

} // namespace qihe::theme
