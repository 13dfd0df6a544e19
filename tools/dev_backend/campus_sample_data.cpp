/*
 * Turns fixed tables into a student's sample records, with dates laid out around the day given to
 * the constructor. The constructor derives the first Monday, the term code and its label once; the
 * const methods read them and change nothing, so an object keeps its day even past midnight.
 * Grades and past exams are reached by stepping back from the term code with previousTerm, while
 * other dates are day offsets. Amounts stay in whole cents until moneyText writes them out.
 */
#include "campus_sample_data.h"

#include <QRandomGenerator>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qihe::dev_backend {

namespace {

std::string dateText(QDate date)
{
    return date.toString(Qt::ISODate).toStdString();
}

// "2026-2027-1" for a term that starts in the autumn (August to January), "2025-2026-2" otherwise.
std::string termOf(QDate firstMonday)
{
    const int month = firstMonday.month();
    const int year = firstMonday.year();
    if (month >= 8)
        return std::to_string(year) + "-" + std::to_string(year + 1) + "-1";
    // The autumn term runs into January, so a first Monday on 2027-01-04 still belongs to
    // "2026-2027-1". Months 2 to 7 fall through to the second term: 2026-03-02 gives
    // "2025-2026-2".
    if (month == 1)
        return std::to_string(year - 1) + "-" + std::to_string(year) + "-1";
    return std::to_string(year - 1) + "-" + std::to_string(year) + "-2";
}

std::string termLabelOf(const std::string &term)
{
    // Cuts off the hyphen and the term digit, so "2026-2027-1" becomes "2026-2027学年第一学期".
    const std::string years = term.substr(0, term.size() - 2);
    return years + (term.back() == '1' ? "学年第一学期" : "学年第二学期");
}

// One weekly slot; a course that meets twice has two rows. The texts go into the JSON unchanged.
// In weeks, 单 keeps the odd weeks and 双 the even ones, so "1-15单周" is weeks 1, 3, 5 and so on up
// to 15.
struct CourseRow
{
    const char *day;
    const char *title;
    const char *teacher;
    const char *weeks;
    const char *sections;
    const char *location;
};

// The third-year timetable of the sample student (computer science).
constexpr CourseRow courseRows[] = {
    {"星期一", "操作系统", "张立新", "1-16周", "1-2节", "理工楼A302"},
    {"星期三", "操作系统", "张立新", "1-15单周", "3-4节", "理工楼A302"},
    {"星期二", "计算机网络", "王海燕", "1-16周", "1-2节", "理工楼B205"},
    {"星期四", "计算机网络实验", "王海燕", "2-16双周", "7-8节", "实验楼406"},
    {"星期二", "编译原理", "陈志刚", "1-16周", "5-6节", "理工楼A408"},
    {"星期三", "数据库系统原理", "刘思远", "1-16周", "1-2节", "理工楼B110"},
    {"星期五", "数据库系统实验", "刘思远", "5-12周", "9-11节", "实验楼309"},
    {"星期四", "软件工程", "赵敏", "1-12周", "3-4节", "理工楼A201"},
    {"星期五", "算法设计与分析", "孙浩", "1-8周", "1-2节", "理工楼B301"},
    {"星期一", "人工智能导论", "周婷", "3-14周", "5-6节", "理工楼A105"},
    {"星期三", "形势与政策(5)", "李红", "4,8,12,16周", "9-10节", "文科楼102"},
    {"星期四", "体育(5)", "何军", "1-16周", "1-2节", "东区体育馆"},
    {"星期日", "大学生就业指导", "吴楠", "9-16周", "11-12节", "文科楼201"},
};

// Twelve sections a day: 45 minutes each, the usual breaks between them.
constexpr const char *sectionClock[12][2] = {
    {"08:00", "08:45"},
    {"08:55", "09:40"},
    {"10:00", "10:45"},
    {"10:55", "11:40"},
    {"14:00", "14:45"},
    {"14:55", "15:40"},
    {"16:00", "16:45"},
    {"16:55", "17:40"},
    {"19:00", "19:45"},
    {"19:55", "20:40"},
    {"20:50", "21:35"},
    {"21:45", "22:30"},
};

// Numbers are kept as text so that the JSON shows "3.0" as written and score can hold a word such
// as 优秀. summaryOf parses credit and gradePoint, so those two must stay numeric: atof turns a word
// into 0.
struct GradeRow
{
    int term; // 0: two terms back, 1: the previous term
    const char *code;
    const char *name;
    const char *credit;
    const char *score;
    const char *gradePoint;
};

constexpr GradeRow gradeRows[] = {
    {0, "B1002031", "离散数学", "3.0", "88", "3.7"},
    {0, "B1002042", "数字逻辑与数字电路", "3.5", "79", "3.0"},
    {0, "B1001013", "线性代数", "3.0", "66", "1.5"}, // passed at the make-up exam
    {0, "B0702011", "大学物理B(1)", "4.0", "83", "3.3"},
    {0, "B1101021", "大学英语(3)", "2.0", "91", "4.0"},
    {0, "B1201005", "体育(3)", "1.0", "优秀", "4.0"},
    {0, "B1301002", "马克思主义基本原理", "3.0", "85", "3.7"},
    {1, "B1002051", "数据结构", "4.0", "92", "4.0"},
    {1, "B1002062", "面向对象程序设计(C++)", "3.0", "87", "3.7"},
    {1, "B1001024", "概率论与数理统计", "3.0", "74", "2.3"},
    {1, "B0702012", "大学物理B(2)", "3.0", "56", "0.0"}, // failed, not retaken yet
    {1, "B1101022", "大学英语(4)", "2.0", "80", "3.0"},
    {1, "B1201006", "体育(4)", "1.0", "良好", "3.3"},
    {1, "B1301003", "毛泽东思想和中国特色社会主义理论体系概论", "3.0", "82", "3.3"},
};
// Both must match a code in gradeRows. The make-up and the failed course are recognised by these
// codes, not by score or grade point, so a second failed row would need a change to the tests as
// well.
constexpr char makeupCode[] = "B1001013";
constexpr char failedCode[] = "B0702012";

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// term is when the course was taken; makeupTerm is the term of the make-up exam, empty when there
// was none. score and gradePoint are taken from the arguments, not from row.
Json gradeJson(const GradeRow &row, const std::string &term, const std::string &nature,
    const std::string &makeupTerm, const char *score, const char *gradePoint, const std::string &flag)
{
    return Json {{"term", term}, {"courseCode", row.code}, {"courseName", row.name}, {"score", score},
        {"credit", row.credit}, {"gradePoint", gradePoint}, {"examNature", nature}, {"source", "成绩单"},
        {"makeupTerm", makeupTerm}, {"scoreFlag", flag}};
}

// Adds up one set of rows; term is only copied into the result and is empty for the total over
// terms. The failed course counts in the credits with grade point 0.0 and pulls the average down:
// the previous term's seven rows give 53.2 / 19 = 2.8, with 3 failed credits.
Json summaryOf(const std::vector<const GradeRow *> &rows, const std::string &term)
{
    double credits = 0;
    double weighted = 0;
    int failed = 0;
    double failedCredits = 0;
    for (const GradeRow *row : rows) {
        const double credit = std::atof(row->credit);
        credits += credit;
        weighted += credit * std::atof(row->gradePoint);
        if (std::string(row->code) == failedCode) {
            ++failed;
            failedCredits += credit;
        }
    }
    Json summary = {{"courseCount", rows.size()}, {"totalCredits", round2(credits)},
        {"gpaCredits", round2(credits)}, {"weightedGradePoint", nullptr}, {"failedCourseCount", failed},
        {"failedCredits", round2(failedCredits)}, {"term", term}};
    // Without rows the average stays null, which avoids a division by zero and keeps "no grades"
    // apart from an average of 0.
    if (credits > 0)
        summary["weightedGradePoint"] = round2(weighted / credits);
    return summary;
}

struct ExamRow
{
    bool currentTerm;
    int inDays; // from today; the past term's rows count back from its end
    const char *hours; // "14:00-16:00", or empty while the school has not set a time
    const char *course;
    const char *teacher;
    const char *place;
    const char *seat;
    const char *code;
    const char *session;
};

constexpr ExamRow examRows[] = {
    {true, -10, "14:00-16:00", "算法设计与分析", "孙浩", "理工楼B301", "23", "B1002071", "期中考试"},
    {true, 2, "09:00-11:00", "软件工程", "赵敏", "理工楼A201", "17", "B1002083", "期中考试"},
    {true, 9, "14:00-16:00", "编译原理", "陈志刚", "理工楼A408", "41", "B1002092", "期中考试"},
    {true, 16, "19:00-21:00", "人工智能导论", "周婷", "理工楼A105", "8", "B1002105", "课程考核"},
    {true, 0, "", "操作系统", "张立新", "", "", "B1002081", "期末考试"},
    {false, -150, "09:00-11:00", "数据结构", "吴刚", "理工楼B110", "12", "B1002051", "期末考试"},
    {false, -147, "14:00-16:00", "概率论与数理统计", "钱芳", "文科楼302", "35", "B1001024", "期末考试"},
};

} // namespace

std::string previousTerm(const std::string &term)
{
    // Needs the form "2025-2026-1": the first four characters are read as the year and the last
    // one picks the case. From a second term just the final digit changes; from a first term both
    // years drop by one.
    const int first = std::atoi(term.substr(0, 4).c_str());
    if (term.back() == '2')
        return term.substr(0, term.size() - 1) + "1";
    return std::to_string(first - 1) + "-" + std::to_string(first) + "-2";
}

std::string moneyText(qint64 cents)
{
    // The sign is taken off first because C++ division and remainder work toward zero: -50 / 100
    // is 0, which loses the minus, and -50 % 100 is -50. Working on 50 gives "-0.50".
    const qint64 magnitude = cents < 0 ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    // 1205 cents leave "5" here, which must read "12.05" and not "12.5".
    if (fraction.size() < 2)
        fraction.insert(0, "0");
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

// Goes back to this week's Monday, then four more weeks: Wednesday 2026-10-14 leads to 10-12, then
// to 09-14 and the term "2026-2027-1". Each derived member uses an earlier one, and C++
// initializes in declaration order, so the order in the class must stay.
CampusSampleData::CampusSampleData(QDate today)
    : m_today(today)
    , m_firstMonday(today.addDays(1 - today.dayOfWeek()).addDays(-28))
    , m_term(termOf(m_firstMonday))
    , m_termLabel(termLabelOf(m_term))
{ }

std::string CampusSampleData::studentId()
{
    return "2024010101";
}

std::string CampusSampleData::studentName()
{
    return "林晓舟";
}

Json CampusSampleData::profile() const
{
    return Json {{"studentId", studentId()}, {"name", studentName()}, {"gender", "男"}, {"ethnicity", "汉族"},
        {"college", "计算机科学与技术学院"}, {"major", "计算机科学与技术"}, {"className", "计科2401班"},
        {"grade", "2024"}, {"educationType", "普通本科"}, {"educationLength", "4"}, {"status", "在读"}};
}

Json CampusSampleData::schedule() const
{
    Json sections = Json::array();
    for (int k = 0; k < 12; ++k) {
        sections.push_back(Json {{"startSection", k + 1}, {"startTime", sectionClock[k][0]},
            {"endTime", sectionClock[k][1]}, {"endSection", k + 1}});
    }
    // A day off for the sports meeting (Friday of week 7), made up on the Saturday of week 8.
    const QDate sportsDay = m_firstMonday.addDays(6 * 7 + 4);
    // Offsets count from the Monday of week 1 as day 0: Friday of week 7 is 42 + 4, Saturday of
    // week 8 is 49 + 5. Today lies 28 to 34 days after that Monday, so both dates are still ahead.
    const QDate makeUpDay = m_firstMonday.addDays(7 * 7 + 5);
    // A null scheduleDate cancels the day's classes; a date there means that day's classes are
    // held instead. The second entry refers to the cancelled Friday, so the two must move
    // together.
    const Json overrides = Json::array({
        Json {{"date", dateText(sportsDay)}, {"scheduleDate", nullptr}, {"reason", "校运动会停课"}},
        Json {{"date", dateText(makeUpDay)}, {"scheduleDate", dateText(sportsDay)},
            {"reason", "补上第7周星期五的课"}},
    });
    const Json calendar = {{"timezone", "Asia/Shanghai"}, {"status", "confirmed"},
        {"source", {{"title", m_termLabel + "校历"}, {"url", "https://www.example.edu/jwc/calendar"}}},
        {"term", m_term}, {"firstMonday", dateText(m_firstMonday)},
        {"classesStartOn", dateText(m_firstMonday)},
        {"freshmanClassesStartOn", dateText(m_firstMonday.addDays(14))}, {"weekCount", 20},
        {"teachingWeekCount", 18}, {"notes", "第19-20周为考试周"}, {"sectionTimes", sections},
        {"dateOverrides", overrides}};

    Json courses = Json::array();
    for (const CourseRow &row : courseRows) {
        courses.push_back(Json {{"day", row.day}, {"title", row.title}, {"teacher", row.teacher},
            {"weeks", row.weeks}, {"sections", row.sections}, {"location", row.location}});
    }
    return Json {{"term", m_term}, {"termLabel", m_termLabel}, {"calendarStatus", "confirmed"},
        {"calendar", calendar}, {"courses", courses}};
}

Json CampusSampleData::grades(const std::string &term) const
{
    // Indexed by GradeRow::term, so the older term must come first.
    const std::string terms[2] = {previousTerm(previousTerm(m_term)), previousTerm(m_term)};
    // The pointers refer to the static gradeRows table and own nothing. The first list feeds the
    // overall summary, the other two the summaries by term.
    std::vector<const GradeRow *> all;
    std::vector<const GradeRow *> perTerm[2];
    Json normal = Json::array();
    Json makeup = Json::array();
    Json failed = Json::array();
    for (const GradeRow &row : gradeRows) {
        const std::string &rowTerm = terms[row.term];
        // A term that matches no row is no error: the lists stay empty and the summary counts
        // zero.
        if (!term.empty() && term != rowTerm)
            continue;
        all.push_back(&row);
        perTerm[row.term].push_back(&row);
        // The make-up course goes into two lists, and so does the failed one. Without a filter the
        // sizes are 14 normal, 1 make-up and 1 failed for 14 courses, so they must not be added
        // up.
        if (std::string(row.code) == makeupCode) {
            // The best result of the course is the make-up exam of the following term.
            normal.push_back(
                gradeJson(row, rowTerm, "补考", terms[1], row.score, row.gradePoint, "补考通过"));
            makeup.push_back(
                gradeJson(row, rowTerm, "补考", terms[1], row.score, row.gradePoint, "补考通过"));
        } else {
            normal.push_back(gradeJson(row, rowTerm, "正常考试", "", row.score, row.gradePoint,
                std::string(row.code) == failedCode ? "不及格" : ""));
        }
        if (std::string(row.code) == failedCode)
            failed.push_back(gradeJson(row, rowTerm, "正常考试", "", row.score, row.gradePoint, "不及格"));
    }
    Json termSummaries = Json::array();
    // Puts the newer term first; a term that was filtered out gets no summary.
    for (int k = 1; k >= 0; --k) {
        if (!perTerm[k].empty())
            termSummaries.push_back(summaryOf(perTerm[k], terms[k]));
    }
    const qsizetype counted = normal.size();
    return Json {{"mode", "best_by_course"}, {"summary", summaryOf(all, "")},
        {"rawSummary", summaryOf(all, "")}, {"terms", termSummaries}, {"normalGrades", normal},
        {"makeupGrades", makeup}, {"failedCourses", failed},
        {"sourceSummary",
            {{"gradeListCount", counted}, {"graduationAuditCount", 0},
                {"addedFromGraduationAuditCount", 0}}}};
}

Json CampusSampleData::exams(const std::string &semester) const
{
    const std::string previous = previousTerm(m_term);
    // Once unknown terms are turned away below, false can only mean the previous term, so the loop
    // can select rows by this one flag.
    const bool current = semester.empty() || semester == m_term;
    Json list = Json::array();
    if (!current && semester != previous)
        return Json {{"exams", list}};
    // The past term's exams sat in its last weeks, about five months before the current term.
    for (const ExamRow &row : examRows) {
        if (row.currentTerm != current)
            continue;
        // Rows of both terms count from today: 2 on 2026-10-14 gives "2026-10-16 09:00-11:00". A
        // row with empty hours gets an empty examTime, and its inDays then has no effect.
        const QDate day = m_today.addDays(row.inDays);
        const std::string time
            = *row.hours ? day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " " + row.hours : "";
        list.push_back(Json {{"courseName", row.course}, {"teacher", row.teacher}, {"examTime", time},
            {"examPlace", row.place}, {"seatNo", row.seat}, {"courseCode", row.code},
            {"examSession", row.session}, {"campus", "主校区"}});
    }
    return Json {{"exams", list}};
}

// Creates entries day by day, from yesterday back to 24 days ago, then sorts them. The draws form
// one sequence, so an added entry or draw changes the times, places and amounts after it. Hours
// within a day differ, so no two times are equal and the sorted order is unambiguous.
std::vector<CardTransactionRecord> CampusSampleData::transactions() const
{
    // The same sample every run for the same day.
    QRandomGenerator random(20240101u);
    std::vector<CardTransactionRecord> out;
    const auto add
        = [&](int daysAgo, int hour, const char *summary, const char *merchant, qint64 cents, int tradeType) {
              const int minute = int(random.bounded(50));
              const int second = int(random.bounded(60));
              const QDateTime time(m_today.addDays(-daysAgo), QTime(hour, minute, second), QTimeZone::utc());
              // The 14-digit time is followed by a running number from 1000, so serials would
              // differ even within one second. The number is set before sorting and follows the
              // order of creation, not the place in the final list.
              const std::string journo = time.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString()
                  + std::to_string(1000 + out.size());
              out.push_back(CardTransactionRecord {time, summary, merchant, cents, tradeType, journo});
          };
    static const char *canteens[] = {"第一食堂", "第二食堂", "北区餐厅", "清真餐厅"};
    for (int daysAgo = 1; daysAgo <= 24; ++daysAgo) {
        if (daysAgo == 8 || daysAgo == 20)
            add(daysAgo, 9, "充值", "微信充值", 10000, 2);
        if (daysAgo == 12)
            add(daysAgo, 18, "退款", "第二食堂", 600, 3);
        // bounded(n) ends at n - 1: this meal costs 3.50 to 5.50 in steps of 0.50, the next 10.00
        // to 18.00 in steps of 1.00, and the shop on every fifth day 5.00 to 34.99.
        add(daysAgo, 7, "消费", canteens[random.bounded(4)], -qint64(350 + random.bounded(5) * 50), 1);
        add(daysAgo, 11, "消费", canteens[random.bounded(4)], -qint64(1000 + random.bounded(9) * 100), 1);
        if (daysAgo % 5 == 0)
            add(daysAgo, 20, "消费", "校园超市", -qint64(500 + random.bounded(3000)), 1);
    }
    // Newest first, as the card system lists them.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.time > b.time; });
    return out;
}

// A fixed amount, not a sum over transactions(), so changing the entries there leaves it as it is.
qint64 CampusSampleData::openingBalanceCents()
{
    return 12845;
}

// Each call builds a new list, so a caller that changes a reading changes its own copy.
std::vector<DormRoomRecord> CampusSampleData::rooms()
{
    return {
        {"6#312", "学六公寓", "3层", "312", "E0603120", 23.56},
        {"3#105", "学三公寓", "1层", "105", "E0301050", 6.8},
    };
}

} // namespace qihe::dev_backend
