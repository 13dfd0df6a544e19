/*
 * Solves for a colour in two stages: Newton's method on CAM16 lightness first and, when that finds
 * no colour inside sRGB, a search along the boundary of the RGB cube at the wanted luminance. The
 * second stage picks the edge of the luminance polygon that holds the hue, then narrows it axis by
 * axis and returns the midpoint of what is left. Linear channels and Y run from 0 to 100, and hues
 * are radians once solveToArgb has converted them.
 */
#include "shared/theme/hct_solver.h"

#include "shared/theme/cam16.h"
#include "shared/theme/color_space.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qihe::theme {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double pi = std::numbers::pi;

// Linear RGB to cone responses already scaled by the discount factors and F_L of the standard
// viewing conditions, and back; precomputed so the solver skips the XYZ step.
constexpr Mat3 scaledDiscountFromLinrgb {{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};

constexpr Mat3 linrgbFromScaledDiscount {{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};

constexpr Vec3 yFromLinrgb {0.2126, 0.7152, 0.0722};

// Each component is the dot product of the vector with one row of the matrix, so the matrices
// above are laid out for column vectors.
Vec3 multiply(const Vec3 &row, const Mat3 &matrix)
{
    return {row[0] * matrix[0][0] + row[1] * matrix[0][1] + row[2] * matrix[0][2],
        row[0] * matrix[1][0] + row[1] * matrix[1][1] + row[2] * matrix[1][2],
        row[0] * matrix[2][0] + row[1] * matrix[2][1] + row[2] * matrix[2][2]};
}

// Linear values halfway between neighbouring channel bytes: where the rounded sRGB colour changes.
const std::array<double, 255> &criticalPlanes()
{
    // Built once, on first use. Entry i lies between bytes i and i + 1, so 255 entries separate
    // the 256 byte values.
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> values {};
        for (int i = 0; i < 255; ++i)
            values[std::size_t(i)] = linearized(i + 0.5);
        return values;
    }();
    return planes;
}

double signOf(double value)
{
    if (value < 0)
        return -1;
    if (value == 0)
        return 0;
    return 1;
}

// fmod keeps the sign of its dividend, so four full turns are added first. The differences of hues
// passed in stay above -4 turns, which makes the result fall in 0 to 2 pi.
double sanitizeRadians(double angle)
{
    return std::fmod(angle + pi * 8, pi * 2);
}

// Compresses the magnitude and puts the sign back; the quotient af / (af + 27.13) stays below 1,
// so results lie between -400 and 400.
double chromaticAdaptation(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signOf(component) * 400.0 * af / (af + 27.13);
}

// Solves the forward curve for af, giving 27.13 * adapted / (400 - adapted). Past a magnitude of
// 400 that quotient is negative, and the max turns it into 0 because pow of a negative base with
// this exponent is not a number.
double inverseChromaticAdaptation(double adapted)
{
    const double adaptedAbs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signOf(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue, in radians, of a linear RGB colour.
double hueOf(const Vec3 &linrgb)
{
    const Vec3 scaled = multiply(linrgb, scaledDiscountFromLinrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

// True when turning upwards from a meets b before c, also across the seam at 2 pi: with a = 6.0, b
// = 0.1 and c = 0.5 the turns are about 0.38 and 0.78, so the order holds.
bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// The point on the line from source to target whose component on the axis equals the coordinate.
// The two points must differ on that axis, or the division is by zero; bisectToLimit skips equal
// axes for this reason.
Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, int axis)
{
    const auto i = std::size_t(axis);
    const double t = (coordinate - source[i]) / (target[i] - source[i]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
        source[2] + (target[2] - source[2]) * t};
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The nth of the twelve places where the plane of constant Y may cross an edge of the RGB cube;
// x < 0 when that edge is not crossed.
Vec3 nthVertex(double y, int n)
{
    const double kR = yFromLinrgb[0];
    const double kG = yFromLinrgb[1];
    const double kB = yFromLinrgb[2];
    // n / 4 picks the channel solved from Y (red, green, then blue), and n % 4 sets the other two
    // to a corner of 0 or 100. For Y = 50, n = 0 needs red at about 235 and is rejected, while n =
    // 4 gives green at about 69.9.
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    Vec3 vertex {};
    if (n < 4) {
        vertex = {(y - coordA * kG - coordB * kB) / kR, coordA, coordB};
        return isBounded(vertex[0]) ? vertex : Vec3 {-1.0, -1.0, -1.0};
    }
    if (n < 8) {
        vertex = {coordB, (y - coordB * kR - coordA * kB) / kG, coordA};
        return isBounded(vertex[1]) ? vertex : Vec3 {-1.0, -1.0, -1.0};
    }
    vertex = {coordA, coordB, (y - coordA * kR - coordB * kG) / kB};
    return isBounded(vertex[2]) ? vertex : Vec3 {-1.0, -1.0, -1.0};
}

// The edge of the Y plane's polygon whose hue range holds the target hue.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue)
{
    Vec3 left {-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0)
            continue;
        const double midHue = hueOf(mid);
        // The first crossing serves as both ends: the polygon is closed, so its hue range is the
        // full circle until a second crossing cuts it.
        if (!initialized) {
            left = mid;
            right = mid;
            leftHue = midHue;
            rightHue = midHue;
            initialized = true;
            continue;
        }
        // While both ends share one hue the order test cannot pass, since the turn from left to
        // right is 0; uncut lets the second crossing through regardless.
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            // The new crossing splits the range in two, and the part that holds the target hue is
            // kept.
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// Narrows the segment down to neighbouring channel bytes on each axis in turn.
Vec3 bisectToLimit(double y, double targetHue)
{
    const std::array<Vec3, 2> segment = bisectToSegment(y, targetHue);
    Vec3 left = segment[0];
    // Only the left hue is tracked: the segment already holds the target, so comparing left,
    // target and middle settles which half to keep.
    double leftHue = hueOf(left);
    Vec3 right = segment[1];
    for (int axis = 0; axis < 3; ++axis) {
        const auto i = std::size_t(axis);
        if (left[i] == right[i])
            continue;
        int lPlane = -1;
        int rPlane = 255;
        // Plane k sits at byte k + 0.5. The lower end rounds down and the higher end up, so the
        // planes enclose the segment: ends at bytes 10.2 and 20.7 give planes 9 and 21.
        if (left[i] < right[i]) {
            lPlane = int(std::floor(delinearizedExact(left[i]) - 0.5));
            rPlane = int(std::ceil(delinearizedExact(right[i]) - 0.5));
        } else {
            lPlane = int(std::ceil(delinearizedExact(left[i]) - 0.5));
            rPlane = int(std::floor(delinearizedExact(right[i]) - 0.5));
        }
        // The widest span, from -1 to 255, is 256 planes, which eight halvings bring down to 1.
        for (int step = 0; step < 8; ++step) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            // The planes are at least two apart here, so the middle one lies strictly between them
            // and -1 or 255 is never used as an index.
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = setCoordinate(left, criticalPlanes()[std::size_t(mPlane)], right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Newton's method on CAM16 lightness J until the colour's Y matches; 0 when the colour falls
// outside sRGB.
quint32 findResultByJ(double hueRadians, double chroma, double y)
{
    // The starting guess follows the root of Y: 25 gives 55 and 100 gives 110.
    double j = std::sqrt(y) * 11.0;
    const ViewingConditions &vc = ViewingConditions::standard();
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // These three lines invert the a and b of hueOf. p2 enters all three with the same weight,
        // so it cancels out of a and b and leaves the hue alone.
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 linrgb = multiply(
            {inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA), inverseChromaticAdaptation(bA)},
            linrgbFromScaledDiscount);
        // A negative channel ends the search in any round, whereas a channel above 100 is judged
        // only once Y has matched or the rounds are used up; the extra 0.01 allows for rounding.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return 0;
        const double fnj
            = yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
        if (fnj <= 0)
            return 0;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return argbFromLinearRgb(linrgb);
        }
        // fn(j) grows roughly like j squared, so 2 * fn(j) / j stands in for its derivative.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return 0;
}

} // namespace

quint32 HctSolver::solveToArgb(double hueDegrees, double chroma, double lstar) noexcept
{
    // Near zero chroma the hue has no effect, and at black or white there is no room for chroma,
    // so the grey of that tone is the answer. This also keeps Y above 0 for the Newton step.
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return argbFromLstar(lstar);
    hueDegrees = sanitizeDegrees(hueDegrees);
    const double hueRadians = hueDegrees / 180 * pi;
    const double y = yFromLstar(lstar);
    const quint32 exact = findResultByJ(hueRadians, chroma, y);
    if (exact != 0)
        return exact;
    return argbFromLinearRgb(bisectToLimit(y, hueRadians));
}

} // namespace qihe::theme
