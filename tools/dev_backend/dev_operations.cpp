#include "dev_operations.h"

#include "operations.h"

#include <string>

namespace qihe::dev_backend {

namespace {

// The largest object "dev/members" builds.
constexpr std::int64_t kMaxMembers = 1'000'000;

// {"m0": 0, "m1": 1, ...}, filled in place: inserting into an ordered object member by member
// compares each name with every earlier one.
Json wideObject(std::int64_t count)
{
    Json object = Json::object();
    auto &list = static_cast<Json::object_t::Container &>(object.get_ref<Json::object_t &>());
    list.reserve(std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i)
        list.emplace_back("m" + std::to_string(i), i);
    return object;
}

} // namespace

void addDevOperations(OperationRegistry &registry)
{
    registry.add("dev/echo", [](const Json &payload) -> OperationResult { return Json {{"echo", payload}}; });
    registry.add("dev/members", [](const Json &payload) -> OperationResult {
        const auto count = payload.find("count");
        if (count == payload.end() || !count->is_number_integer() || count->get<std::int64_t>() < 0
            || count->get<std::int64_t>() > kMaxMembers)
            return OperationError {400, "invalid_count", "count must be a whole number from 0 to 1000000"};
        return wideObject(count->get<std::int64_t>());
    });
}

} // namespace qihe::dev_backend
