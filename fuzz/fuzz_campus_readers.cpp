// libFuzzer target: every campus record reader over arbitrary JSON. A reader must either return a
// whole record or refuse the reply with a CampusFailure (or the plain type error of a record that
// copies a member with a type check); anything else - a crash, another exception, a sanitizer
// report - is a bug. A timetable that reads is also planned for one day.

#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/campus_code.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/card_recharge_config.h"
#include "features/campus/domain/electricity_account.h"
#include "features/campus/domain/electricity_recharge_config.h"
#include "features/campus/domain/exam.h"
#include "features/campus/domain/exam_occurrence.h"
#include "features/campus/domain/grades.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/money_amount.h"
#include "features/campus/domain/payment_order.h"
#include "features/campus/domain/reply_type_error.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/schedule_planner.h"
#include "features/campus/domain/student_profile.h"
#include "features/campus/domain/transaction_page.h"
#include "whole_or_refused.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::campus;

namespace {

using Reader = WholeOrRefused<CampusFailure, ReplyTypeError>;

const async::Instant kNow{std::chrono::seconds(1'790'000'000)};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Read as the app reads replies.
    const std::optional<Json> parsed = parseJsonOrNone(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!parsed)
        return 0;
    const Json &value = *parsed;
    Reader::run([&] { textValue(value, true); });
    Reader::run([&] { integerValue(value); });
    Reader::run([&] { numberValue(value); });
    Reader::run([&] { boolValue(value); });
    if (value.is_string())
        Reader::run([&] { MoneyAmount::parse(QString::fromStdString(value.get<std::string>())); });
    if (!value.is_object())
        return 0;
    Reader::run([&] { AcademicCalendar::fromJson(value); });
    Reader::run([&] {
        const Schedule schedule = Schedule::fromJson(value);
        schedulePlanner.today(schedule, schedule.calendar(), kNow);
    });
    Reader::run([&] { Grades::fromJson(value); });
    Reader::run([&] { ExamOccurrence::parse(Exam::fromJson(value)); });
    Reader::run([&] { StudentProfile::fromJson(value); });
    Reader::run([&] { CardAccount::fromJson(value); });
    Reader::run([&] { TransactionPage::fromJson(value); });
    Reader::run([&] { CampusCode::fromJson(value, kNow); });
    Reader::run([&] { ElectricityAccount::fromJson(value); });
    Reader::run([&] { CardRechargeConfig::fromJson(value); });
    Reader::run([&] { ElectricityRechargeConfig::fromJson(value); });
    Reader::run([&] { PaymentOrder::fromJson(value); });
    return 0;
}
