/*
 * Turns control bodies into queued scenarios and hands them out to matching requests, while
 * counting what the server reports. apply() checks a body and either acts at once (reset, key
 * rotation) or appends one entry; takeFor() later uses entries up, oldest match first. The record
 * functions feed the counters that stats() returns, and a reset empties queue and counters
 * together.
 */
#include "control.h"

#include <map>

namespace qihe::dev_backend {

namespace {

constexpr qint64 maxCount = 1'000'000;
constexpr qint64 maxDelayMs = 10 * 60 * 1000;

// Reads the optional integer member `name` within [low, high]; false (with `error` set) when it is
// present but not such an integer.
bool readInteger(const Json &body, const char *name, qint64 low, qint64 high, qint64 &out, std::string &error)
{
    // A missing member counts as success and leaves `out` alone, so callers must set the default
    // beforehand.
    if (!body.contains(name))
        return true;
    const Json &value = body.at(name);
    // The unsigned check has to come first: a number above the signed 64-bit range would turn
    // negative in get<qint64>(). The cast of `high` relies on it not being negative.
    if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<quint64>() > quint64(high))
        || value.get<qint64>() < low || value.get<qint64>() > high) {
        error = std::string("\"") + name + "\" must be an integer from " + std::to_string(low) + " to "
            + std::to_string(high);
        return false;
    }
    out = value.get<qint64>();
    return true;
}

// A missing optional text succeeds with `out` unchanged. An empty text passes even when the member
// is required.
bool readText(const Json &body, const char *name, bool required, std::string &out, std::string &error)
{
    if (!body.contains(name)) {
        if (required)
            error = std::string("\"") + name + "\" is required";
        return !required;
    }
    if (!body.at(name).is_string()) {
        error = std::string("\"") + name + "\" must be a text";
        return false;
    }
    out = body.at(name).get<std::string>();
    return true;
}

// Leaves the scenario untouched for an unknown variant. The last three variants change the reply's
// content or status rather than its sealing, so they carry no fault.
bool readMalformed(const std::string &variant, Scenario &scenario)
{
    using M = Scenario::Malformed;
    static const std::map<std::string, std::pair<M, ReplyFault>> variants = {
        {"extra_header_member", {M::Fault, ReplyFault::ExtraHeaderMember}},
        {"wrong_path", {M::Fault, ReplyFault::WrongPath}},
        {"wrong_request_id", {M::Fault, ReplyFault::WrongRequestId}},
        {"wrong_inner_request_id", {M::Fault, ReplyFault::WrongInnerRequestId}},
        {"short_tag", {M::Fault, ReplyFault::ShortTag}},
        {"bad_tag", {M::Fault, ReplyFault::BadTag}},
        {"key_segment", {M::Fault, ReplyFault::KeySegment}},
        {"ok_false_200", {M::OkFalse200, ReplyFault::None}},
        {"ok_true_500", {M::OkTrue500, ReplyFault::None}},
        {"plain_object", {M::PlainObject, ReplyFault::None}},
    };
    const auto found = variants.find(variant);
    if (found == variants.end())
        return false;
    scenario.malformed = found->second.first;
    scenario.fault = found->second.second;
    return true;
}

} // namespace

TestControl::Outcome TestControl::apply(const Json &body)
{
    Outcome outcome;
    std::string name;
    // readText() is skipped for a body that is not an object, so an empty error here means just
    // that; otherwise its own message is kept.
    if (!body.is_object() || !readText(body, "scenario", true, name, outcome.error)) {
        if (outcome.error.empty())
            outcome.error = "the control body must be a JSON object";
        return outcome;
    }
    if (name == "reset") {
        reset();
        return outcome;
    }
    // Nothing is queued; the flag asks the caller to make the new key.
    if (name == "rotate_key") {
        outcome.rotateKey = true;
        return outcome;
    }

    // Built locally and queued only at the very end, so a refused body leaves the queue as it was.
    // Without "count" the entry serves one request.
    Entry entry;
    qint64 delay = 0;
    if (!readInteger(body, "count", 1, maxCount, entry.remaining, outcome.error)
        || !readInteger(body, "delay_ms", 0, maxDelayMs, delay, outcome.error)
        || !readText(body, "path", false, entry.path, outcome.error))
        return outcome;
    Scenario &scenario = entry.scenario;
    scenario.delayMs = int(delay);

    using Kind = Scenario::Kind;
    if (name == "slow") {
        // The only scenario that insists on a delay; the others accept one and default to 0.
        if (!body.contains("delay_ms")) {
            outcome.error = "\"slow\" needs \"delay_ms\"";
            return outcome;
        }
        scenario.kind = Kind::Normal;
    } else if (name == "stale_envelope") {
        scenario.kind = Kind::StaleEnvelope;
    } else if (name == "error") {
        scenario.kind = Kind::Error;
        qint64 status = 0;
        // Checked by hand because readInteger() accepts a missing member, which would leave the
        // status at 0.
        if (!body.contains("status")) {
            outcome.error = "\"status\" is required";
            return outcome;
        }
        if (!readInteger(body, "status", 100, 599, status, outcome.error)
            || !readText(body, "code", true, scenario.error.code, outcome.error)
            || !readText(body, "message", true, scenario.error.message, outcome.error))
            return outcome;
        scenario.error.status = int(status);
        if (body.contains("details")) {
            if (!body.at("details").is_object()) {
                outcome.error = "\"details\" must be an object";
                return outcome;
            }
            scenario.error.details = body.at("details");
        }
    } else if (name == "malformed") {
        std::string variant;
        if (!readText(body, "variant", true, variant, outcome.error))
            return outcome;
        if (!readMalformed(variant, scenario)) {
            outcome.error = "unknown malformed variant \"" + variant + "\"";
            return outcome;
        }
        scenario.kind = Kind::Malformed;
    } else if (name == "text_reply") {
        scenario.kind = Kind::TextReply;
    } else if (name == "bad_json") {
        scenario.kind = Kind::BadJson;
    } else if (name == "redirect") {
        scenario.kind = Kind::Redirect;
        // The default stays in place when the body names no location.
        scenario.location = "/api/v2/dev/redirected";
        if (!readText(body, "location", false, scenario.location, outcome.error))
            return outcome;
    } else if (name == "drop") {
        scenario.kind = Kind::Drop;
    } else {
        outcome.error = "unknown scenario \"" + name + "\"";
        return outcome;
    }
    m_queue.push_back(std::move(entry));
    return outcome;
}

// Entries limited to another path are skipped but keep their place. With "auth/login" (count 1)
// ahead of an any-path entry (count 2), a request for "dev/echo" takes the second and leaves it 1
// use; "auth/login" still gets the first.
std::optional<Scenario> TestControl::takeFor(const std::string &operationPath)
{
    for (auto entry = m_queue.begin(); entry != m_queue.end(); ++entry) {
        if (!entry->path.empty() && entry->path != operationPath)
            continue;
        // Copied before the erase below, which destroys the entry. Returning right after also
        // means the loop never advances an invalid iterator.
        Scenario scenario = entry->scenario;
        if (--entry->remaining == 0)
            m_queue.erase(entry);
        return scenario;
    }
    return std::nullopt;
}

qsizetype TestControl::pending() const
{
    return qsizetype(m_queue.size());
}

// Count and list change together here and in reset(), so "posts" equals the length of "paths".
void TestControl::recordPost(const std::string &urlPath)
{
    ++m_posts;
    m_paths.push_back(urlPath);
}

void TestControl::recordRequestId(const std::string &requestId)
{
    m_requestIds.push_back(requestId);
}

Json TestControl::stats() const
{
    // "pending" counts queue entries, not uses left: one entry with count 5 adds 1.
    return Json {{"key_fetches", m_keyFetches}, {"posts", m_posts}, {"request_ids", m_requestIds},
        {"paths", m_paths}, {"pending", m_queue.size()}, {"drop_resends", m_dropResends}};
}

void TestControl::reset()
{
    m_queue.clear();
    m_keyFetches = 0;
    m_posts = 0;
    m_dropResends = 0;
    m_requestIds.clear();
    m_paths.clear();
}

} // namespace qihe::dev_backend
