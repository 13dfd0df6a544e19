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

#include <chrono>
#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::campus;

namespace {

const async::Instant kNow{std::chrono::seconds(1'790'000'000)};

template<typename Read>
void wholeOrRefused(Read read)
{
    try {
        read();
    } catch (const CampusFailure &) {
    } catch (const ReplyTypeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Json value = Json::parse(data, data + size, nullptr, false);
    if (value.is_discarded())
        return 0;
    wholeOrRefused([&] { textValue(value, true); });
    wholeOrRefused([&] { integerValue(value); });
    wholeOrRefused([&] { numberValue(value); });
    wholeOrRefused([&] { boolValue(value); });
    if (value.is_string())
        wholeOrRefused([&] { MoneyAmount::parse(QString::fromStdString(value.get<std::string>())); });
    if (!value.is_object())
        return 0;
    wholeOrRefused([&] { AcademicCalendar::fromJson(value); });
    wholeOrRefused([&] {
        const Schedule schedule = Schedule::fromJson(value);
        schedulePlanner.today(schedule, schedule.calendar(), kNow);
    });
    wholeOrRefused([&] { Grades::fromJson(value); });
    wholeOrRefused([&] { ExamOccurrence::parse(Exam::fromJson(value)); });
    wholeOrRefused([&] { StudentProfile::fromJson(value); });
    wholeOrRefused([&] { CardAccount::fromJson(value); });
    wholeOrRefused([&] { TransactionPage::fromJson(value); });
    wholeOrRefused([&] { CampusCode::fromJson(value, kNow); });
    wholeOrRefused([&] { ElectricityAccount::fromJson(value); });
    wholeOrRefused([&] { CardRechargeConfig::fromJson(value); });
    wholeOrRefused([&] { ElectricityRechargeConfig::fromJson(value); });
    wholeOrRefused([&] { PaymentOrder::fromJson(value); });
    return 0;
}
