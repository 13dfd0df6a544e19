// libFuzzer target: every campus record reader over arbitrary JSON. A reader must either return a
// whole record or throw a CampusFailure (or the plain type error of a record that copies a member
// with a type check); anything else - a crash, another exception, a sanitizer report - is a bug.

#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/json_readers.h"

#include <cstddef>
#include <cstdint>
#include <functional>

using namespace qihe;
using namespace qihe::campus;

namespace {

void expectWholeOrRefused(const std::function<void()> &read)
{
    try {
        read();
    } catch (const CampusFailure &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Json value = Json::parse(data, data + size, nullptr, false);
    if (value.is_discarded())
        return 0;
    expectWholeOrRefused([&] { AcademicCalendar::fromJson(value); });
    expectWholeOrRefused([&] { textValue(value, true); });
    expectWholeOrRefused([&] { integerValue(value); });
    expectWholeOrRefused([&] { numberValue(value); });
    expectWholeOrRefused([&] { boolValue(value); });
    return 0;
}
