/*
 * Maps a course title to one of a fixed set of colour pairs: the title is hashed, the hash is
 * reduced to an index, and ink and fill both read that pair.
 */
#include "course_colors.h"

#include <array>

namespace qihe::campus {

namespace {

struct Pair
{
    QRgb light;
    QRgb dark;
};

// Position matters: reordering, adding or removing pairs changes the colours of existing courses.
constexpr std::array<Pair, 8> kPairs {{
    {0xFF1D6FD8, 0xFF8AB4FF},
    {0xFF0B8586, 0xFF6FD6D2},
    {0xFF5B5BD6, 0xFFB2B0FF},
    {0xFFB86E00, 0xFFFFC266},
    {0xFFC2416B, 0xFFFF9EBB},
    {0xFF2E8540, 0xFF8CD99B},
    {0xFF8A4FC7, 0xFFD3A8FF},
    {0xFF00788A, 0xFF7FD3E3},
}};

} // namespace

qint32 courseTitleHash(const QString &title)
{
    // Unsigned, because signed overflow is undefined in C++. "AB" gives 31 x 65 + 66 = 2081, hence
    // index 1.
    quint32 h = 0;
    for (const QChar unit : title)
        h = 31u * h + unit.unicode();
    return qint32(h);
}

int courseColorIndex(const QString &title)
{
    const qint64 magnitude = qAbs(qint64(courseTitleHash(title)));
    return int(magnitude % qint64(kPairs.size()));
}

QColor courseInk(const QString &title, bool dark)
{
    const Pair &pair = kPairs[size_t(courseColorIndex(title))];
    return QColor::fromRgba(dark ? pair.dark : pair.light);
}

QColor courseFill(const QString &title, bool dark)
{
    QColor fill = courseInk(title, dark);
    fill.setAlphaF(dark ? 0.2f : 0.11f);
    return fill;
}

CourseColors::CourseColors(QObject *parent)
    : QObject(parent)
{ }

} // namespace qihe::campus
