#include "widget_timeline.h"

#include "countdown_text/countdown_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace qihe::lessonpeek {

namespace {

using Json = nlohmann::json;

// nlohmann's own builder, refusing a text that nests deeper than a document can before it is
// built. (Its callback parser would do the same, but rescans each list at the end of every
// element: quadratic in a long list of entries.)
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json>
{
public:
    explicit BoundedBuilder(Json &root)
        : json_sax_dom_parser(root, false)
    { }

    bool start_object(std::size_t size) { return enter() && json_sax_dom_parser::start_object(size); }
    bool start_array(std::size_t size) { return enter() && json_sax_dom_parser::start_array(size); }
    bool end_object() { return leave() && json_sax_dom_parser::end_object(); }
    bool end_array() { return leave() && json_sax_dom_parser::end_array(); }

private:
    bool enter() { return ++m_depth <= WidgetTimeline::kMaxDepth; }
    bool leave()
    {
        --m_depth;
        return true;
    }

    int m_depth = 0;
};

bool isIntegral(const Json &value)
{
    if (value.is_number_integer())
        return !value.is_number_unsigned() || value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX);
    if (!value.is_number_float())
        return false;
    const double number = value.get<double>();
    constexpr double kLimit = 9223372036854775808.0;
    return std::isfinite(number) && std::trunc(number) == number && number >= -kLimit && number < kLimit;
}

qint64 integerOf(const Json &value)
{
    if (value.is_number_float())
        return qint64(value.get<double>());
    if (value.is_number_unsigned())
        return qint64(value.get<std::uint64_t>());
    return value.get<std::int64_t>();
}

// An instant the document gives in epoch milliseconds, when it lies within some hundred
// thousand years of 1970 (so that the distance between two such instants never overflows).
std::optional<countdown::Instant> timelineInstantOf(double milliseconds)
{
    constexpr double kReach = 4e15;
    if (!(milliseconds > -kReach && milliseconds < kReach))
        return std::nullopt;
    return countdown::Instant(std::chrono::microseconds(std::llround(milliseconds * 1000.0)));
}

// The entry's countdown at `nowMs`, in the wording the app wrote it for the entry's own instant;
// none for an entry whose header shows no countdown (no class, no trailing text, or no times).
std::optional<QString> countdownAt(const WidgetSnapshot &entry, double nowMs)
{
    if (!entry.trailing || entry.trailing->isEmpty())
        return std::nullopt;
    const auto now = timelineInstantOf(nowMs);
    if (!now)
        return std::nullopt;
    if (entry.status == WidgetSnapshot::Status::inClass && entry.endsAt) {
        if (const auto end = timelineInstantOf(*entry.endsAt))
            return countdown::remainingText(*end, *now);
    }
    if (entry.status == WidgetSnapshot::Status::upcoming && entry.startsAt) {
        if (const auto start = timelineInstantOf(*entry.startsAt))
            return countdown::untilStartText(*start, *now);
    }
    return std::nullopt;
}

// The snapshot as shown at `nowMs`: a class in progress has moved on since the entry began, and
// the countdown in the header counts to the moment shown.
WidgetSnapshot shownAt(const WidgetSnapshot &entry, double nowMs)
{
    WidgetSnapshot shown = entry;
    if (shown.status == WidgetSnapshot::Status::inClass && shown.startsAt && shown.endsAt
        && *shown.endsAt > *shown.startsAt) {
        const double share = (nowMs - *shown.startsAt) / (*shown.endsAt - *shown.startsAt);
        // A share that is not a number (infinite bounds) counts as none yet.
        shown.progress = WidgetSnapshot::shareOf(share);
    }
    if (auto text = countdownAt(entry, nowMs))
        shown.trailing = std::move(text);
    return shown;
}

} // namespace

std::optional<WidgetTimeline> WidgetTimeline::fromJson(const nlohmann::json &document)
{
    if (!document.is_object())
        return std::nullopt;
    const auto v = document.find("v");
    const auto expiresAt = document.find("expiresAt");
    const auto entries = document.find("entries");
    if (v == document.end() || !isIntegral(*v) || expiresAt == document.end() || !expiresAt->is_number()
        || entries == document.end() || !entries->is_array())
        return std::nullopt;
    WidgetTimeline timeline;
    timeline.v = integerOf(*v);
    timeline.expiresAt = expiresAt->get<double>();
    timeline.entries.reserve(qsizetype(entries->size()));
    for (const Json &entry : *entries) {
        if (!entry.is_object())
            return std::nullopt;
        timeline.entries.append(WidgetSnapshot::fromJson(entry));
    }
    return timeline;
}

std::optional<WidgetTimeline> WidgetTimeline::fromText(std::string_view text)
{
    if (text.size() > kMaxTextBytes)
        return std::nullopt;
    Json document;
    BoundedBuilder builder(document);
    try {
        if (!Json::sax_parse(text.begin(), text.end(), &builder))
            return std::nullopt;
    } catch (const Json::exception &) {
        return std::nullopt;
    }
    return fromJson(document);
}

nlohmann::ordered_json WidgetTimeline::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["v"] = v;
    json["expiresAt"] = expiresAt;
    json["entries"] = nlohmann::ordered_json::array();
    for (const WidgetSnapshot &entry : entries)
        json["entries"].push_back(entry.toJson());
    return json;
}

double WidgetTimeline::millisecondsOf(Instant instant)
{
    return double(instant.time_since_epoch().count()) / 1000.0;
}

std::optional<WidgetSnapshot> WidgetTimeline::snapshot(Instant at) const
{
    const double nowMs = millisecondsOf(at);
    if (v != kVersion || !(expiresAt > nowMs))
        return std::nullopt;
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (entry->at && *entry->at <= nowMs)
            return shownAt(*entry, nowMs);
    }
    return std::nullopt;
}

QList<std::optional<WidgetSnapshot>> WidgetTimeline::snapshots(const QList<Instant> &instants) const
{
    QList<std::optional<WidgetSnapshot>> result(instants.size());
    if (v != kVersion)
        return result;
    // The entries that have an instant, by instant; beside each, the latest document position
    // among it and every earlier one. The entry shown at t is the latest position among the
    // entries whose instant is not after t.
    std::vector<std::pair<double, qsizetype>> begun;
    begun.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].at)
            begun.emplace_back(*entries[i].at, i);
    }
    std::stable_sort(begun.begin(), begun.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> latest(begun.size());
    for (std::size_t i = 0; i < begun.size(); ++i)
        latest[i] = i == 0 ? begun[i].second : std::max(latest[i - 1], begun[i].second);

    for (qsizetype i = 0; i < instants.size(); ++i) {
        const double nowMs = millisecondsOf(instants[i]);
        if (!(expiresAt > nowMs))
            continue;
        const auto end = std::upper_bound(begun.begin(), begun.end(), nowMs,
            [](double t, const auto &entry) { return t < entry.first; });
        if (end == begun.begin())
            continue;
        result[i] = shownAt(entries[latest[std::size_t(end - begun.begin()) - 1]], nowMs);
    }
    return result;
}

} // namespace qihe::lessonpeek
