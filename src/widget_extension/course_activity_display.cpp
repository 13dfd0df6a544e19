/*
 * Derives the texts and colours of a class live activity from copies of its attributes and state.
 * The countdown is computed from the current instant, which is the render instant until the ticker
 * runs and moves on with the elapsed time afterwards. Each tick recomputes the text and signals
 * only a change. Staleness overrides the countdown and the status line.
 */
#include "course_activity_display.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <limits>

namespace qihe::lessonpeek {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// a − b, held at the largest value instead of overflowing (the instants come from outside).
qint64 saturatedDifference(qint64 a, qint64 b)
{
    qint64 difference = 0;
    // A difference can overflow only when the signs differ, so comparing the operands tells which
    // end of the range was passed.
    if (__builtin_sub_overflow(a, b, &difference))
        return a > b ? kMax : std::numeric_limits<qint64>::min();
    return difference;
}

QTimeZone campusZone()
{
    // Without the zone database, campus time is still UTC+8 (China keeps no summer time).
    static const QTimeZone zone = [] {
        QTimeZone shanghai("Asia/Shanghai");
        return shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
    }();
    return zone;
}

} // namespace

CourseActivityDisplay::CourseActivityDisplay(const CourseActivityAttributes &attributes,
    const CourseActivityAttributes::ContentState &state, bool isStale, qint64 nowMs, bool dark, QObject *parent)
    : QObject(parent)
    , m_attributes(attributes)
    , m_state(state)
    , m_isStale(isStale)
    , m_renderedAt(nowMs)
    , m_dark(dark)
{
    m_sinceRender.start();
    // Taken while the ticker is still stopped, so it is the text at the render instant, against
    // which the first tick compares.
    m_shown = countdownText();
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        // Once the countdown stands at "0:00" or the activity is stale, the text stays the same
        // and ticks pass without a signal.
        const QString text = countdownText();
        if (text == m_shown)
            return;
        m_shown = text;
        emit countdownChanged();
    });
}

QColor CourseActivityDisplay::tint(qint64 accent, bool onDark)
{
    const auto channel = [&](int shift) {
        // The unsigned shift makes a negative accent harmless, as only the low 24 bits are read.
        // On dark, a channel of 0 becomes 0.32 and a full one stays 1.
        const double c = double((quint64(accent) >> shift) & 0xFF) / 255.0;
        return onDark ? c + (1.0 - c) * 0.32 : c;
    };
    return QColor::fromRgbF(float(channel(16)), float(channel(8)), float(channel(0)), 1.0f);
}

QString CourseActivityDisplay::startLabel(qint64 startsAt)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(startsAt, campusZone());
    return QLocale::c().toString(at, QStringLiteral("HH:mm"));
}

QString CourseActivityDisplay::countdownAt(qint64 showAt, qint64 startsAt, qint64 nowMs)
{
    // A showAt after startsAt gives an empty interval, so the countdown reads "0:00" at any
    // instant.
    const qint64 from = showAt <= startsAt ? showAt : startsAt;
    const qint64 left = nowMs < from ? saturatedDifference(startsAt, from)
                                     : std::max<qint64>(0, saturatedDifference(startsAt, nowMs));
    // Rounds up without adding to `left` first, which could overflow at the largest value. With
    // startsAt 600000 and now 150500, 449500 ms are left, which makes 450 seconds and "7:30".
    const qint64 seconds = left / 1000 + (left % 1000 != 0 ? 1 : 0);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CourseActivityDisplay::locationText() const
{
    return m_attributes.location.isEmpty() ? QString::fromUtf16(kNoRoom) : m_attributes.location;
}

QString CourseActivityDisplay::startLine() const
{
    return startLabel() + QStringLiteral(" 上课");
}

QString CourseActivityDisplay::statusText(bool onIsland) const
{
    if (m_isStale)
        return QStringLiteral("已开始上课");
    if (m_attributes.isTest && onIsland)
        return QStringLiteral("课前测试");
    return QStringLiteral("即将上课");
}

QColor CourseActivityDisplay::primaryText(bool dark) const
{
    return dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor CourseActivityDisplay::secondaryText(bool dark) const
{
    if (dark)
        return QColor::fromRgbF(235 / 255.0f, 235 / 255.0f, 245 / 255.0f, 0.6f);
    return QColor::fromRgbF(60 / 255.0f, 60 / 255.0f, 67 / 255.0f, 0.6f);
}

QColor CourseActivityDisplay::cardBackground() const
{
    return m_dark ? QColor(28, 28, 30) : QColor(242, 242, 247);
}

QString CourseActivityDisplay::countdownText() const
{
    if (m_isStale)
        return QStringLiteral("已上课");
    return countdownAt(m_attributes.showAt, m_attributes.startsAt, nowMs());
}

QString CourseActivityDisplay::countdownLabel() const
{
    return m_isStale ? QStringLiteral("已上课") : QStringLiteral("距离上课");
}

void CourseActivityDisplay::startTicking()
{
    m_ticker.start();
}

qint64 CourseActivityDisplay::nowMs() const
{
    // The clock has run since construction, not since startTicking, so a late start catches up
    // with the time that has passed since the render.
    const qint64 elapsed = m_ticker.isActive() ? m_sinceRender.elapsed() : 0;
    qint64 now = 0;
    if (__builtin_add_overflow(m_renderedAt, elapsed, &now))
        return kMax;
    return now;
}

} // namespace qihe::lessonpeek
