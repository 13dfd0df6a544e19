// The campus data path on this machine: planning every day of a term, reading a large timetable
// reply, and one week of the timetable tab, each beside a baseline measured in the same run.

#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/schedule_planner.h"
#include "features/campus/presentation/schedule/schedule_day_view.h"
#include "features/campus/presentation/schedule/term_model.h"
#include "features/campus/presentation/schedule/week_grid_layout.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>

using namespace qihe;
using namespace qihe::campus;

namespace {

const char *const kDays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
const char *const kWeeks[] = {"1-16周", "1-16单周", "2-16双周", "1-8双,9-12周", "3,6,9,12周", "5-18周"};
const char *const kSections[] = {"1-2节", "3-4节", "5-6节", "7-8节", "9-10节", "1-4节"};

Json baseReply()
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/schedule.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no timetable fixture");
    return Json::parse(file.readAll().toStdString());
}

// The fixture's term and calendar with `count` courses spread over the week.
Json replyWithCourses(int count)
{
    Json reply = baseReply();
    Json courses = Json::array();
    for (int i = 0; i < count; ++i) {
        courses.push_back(Json{{"day", kDays[i % 7]},
            {"title", "课程" + std::to_string(i) + "：程序设计与算法分析"},
            {"teacher", "教师" + std::to_string(i % 13)},
            {"weeks", kWeeks[i % 6]},
            {"sections", kSections[(i / 7) % 6]},
            {"location", "信息楼B" + std::to_string(100 + i)},
            {"slot", std::to_string(i % 5 + 1)},
            {"originalSections", "1-2"},
            {"sectionSource", "jw"}});
    }
    reply["courses"] = courses;
    return reply;
}

// A reply of at least 64 KB of JSON text.
std::string largeReplyText()
{
    int count = 40;
    std::string text;
    do {
        text = replyWithCourses(count).dump();
        count += 20;
    } while (text.size() < 64 * 1024);
    return text;
}

void BM_PlanWholeTerm(benchmark::State &state)
{
    const Schedule schedule = Schedule::fromJson(replyWithCourses(40));
    const CampusDate first = schedule.calendar()->firstMonday();
    for (auto _ : state) {
        int planned = 0;
        for (int day = 0; day < 20 * 7; ++day) {
            // Mid-morning of each day of the 20 weeks.
            const async::Instant at = campusMidnight(first + std::chrono::days(day)) + std::chrono::hours(10);
            benchmark::DoNotOptimize(schedulePlanner.today(schedule, schedule.calendar(), at));
            ++planned;
        }
        benchmark::DoNotOptimize(planned);
    }
    state.SetLabel("140 days, 40 courses");
}
BENCHMARK(BM_PlanWholeTerm)->Unit(benchmark::kMicrosecond);

void BM_ReadLargeTimetable(benchmark::State &state)
{
    const std::string text = largeReplyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Schedule::fromJson(Json::parse(text)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLargeTimetable)->Unit(benchmark::kMicrosecond);

// Baseline: parsing the same text into JSON, nothing else.
void BM_ParseLargeTimetableOnly(benchmark::State &state)
{
    const std::string text = largeReplyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseLargeTimetableOnly)->Unit(benchmark::kMicrosecond);

// One rebuild of the timetable tab for a week: a new term model, the day strip's counts, the
// day list and the week grid laid out.
void BM_TimetableWeek(benchmark::State &state)
{
    const Schedule schedule = Schedule::fromJson(replyWithCourses(40));
    const async::Instant now = campusMidnight(schedule.calendar()->firstMonday() + std::chrono::days(16))
        + std::chrono::hours(10);
    for (auto _ : state) {
        const TermModel model(schedule.calendar(), now, schedule);
        int classes = 0;
        for (int day = 1; day <= 7; ++day)
            classes += model.classCount(3, day);
        benchmark::DoNotOptimize(ScheduleDayView::of(model, 3, 3));
        benchmark::DoNotOptimize(WeekGridLayout::compute(model, 3, 390));
        benchmark::DoNotOptimize(classes);
    }
    state.SetLabel("week 3, 40 courses");
}
BENCHMARK(BM_TimetableWeek)->Unit(benchmark::kMicrosecond);

// Baseline: the seven plans of that week's days and nothing else.
void BM_PlanOneWeek(benchmark::State &state)
{
    const Schedule schedule = Schedule::fromJson(replyWithCourses(40));
    const CampusDate monday = schedule.calendar()->firstMonday() + std::chrono::days(14);
    for (auto _ : state) {
        for (int day = 0; day < 7; ++day)
            benchmark::DoNotOptimize(
                schedulePlanner.today(schedule, schedule.calendar(), classTime(monday + std::chrono::days(day), 12 * 60)));
    }
    state.SetLabel("7 days, 40 courses");
}
BENCHMARK(BM_PlanOneWeek)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
