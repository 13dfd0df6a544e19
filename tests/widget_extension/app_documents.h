#pragma once

// Timeline documents as the app itself writes them, for the widget extension's tests: the
// sample term's timetable with two classes on Thursday 2025-03-13 (08:00-09:40 高等数学 with
// 王建国 in 【主楼】A101室, 10:00-11:40 大学英语 with 李芳 in 博学楼205), built by the app's
// WidgetSnapshotBuilder.

#include "features/campus/domain/campus_fixtures.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/widget_snapshot_builder.h"

#include <chrono>

namespace qihe::testing {

/// An instant from a campus (UTC+8) wall-clock reading "2025-03-13 08:00".
inline async::Instant campusInstant(const QString &text)
{
    using namespace std::chrono;
    const auto date = campus::parseDateText(text.left(10));
    if (!date)
        qFatal("not a campus date");
    const QStringList clock = text.mid(11).split(u':');
    return async::Instant(sys_days(date->time_since_epoch())) + hours(clock[0].toInt())
        + minutes(clock[1].toInt()) - hours(8);
}

/// The instant of an epoch-milliseconds value of a document, to the microsecond.
inline async::Instant atMs(double milliseconds)
{
    return async::Instant(std::chrono::microseconds(qint64(milliseconds * 1000)));
}

inline double epochMilliseconds(async::Instant instant)
{
    return double(instant.time_since_epoch().count()) / 1000.0;
}

inline campus::Schedule thursdaySchedule()
{
    const campus::Schedule sample = campus::Schedule::fromJson(campus::fixtures::load("schedule.json"));
    const QList<campus::ScheduleCourse> courses {
        campus::ScheduleCourse(QStringLiteral("星期四"), QStringLiteral("高等数学"), QStringLiteral("王建国"),
            QStringLiteral("3"), QStringLiteral("1-2"), QStringLiteral("【主楼】A101室")),
        campus::ScheduleCourse(QStringLiteral("星期四"), QStringLiteral("大学英语"), QStringLiteral("李芳"),
            QStringLiteral("3"), QStringLiteral("3-4"), QStringLiteral("博学楼205")),
    };
    return campus::Schedule(sample.term(), courses, sample.calendar(), QString());
}

/// The document the app writes at `now` for the Thursday timetable.
inline Json appDocument(async::Instant now, quint32 accent = 0xFF1D6FD8)
{
    const campus::Schedule schedule = thursdaySchedule();
    return campus::WidgetSnapshotBuilder(accent).timeline(schedule.calendar(), now, schedule);
}

} // namespace qihe::testing
