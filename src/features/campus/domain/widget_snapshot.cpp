/*
 * Writes a widget snapshot as a JSON object with a fixed set of keys. Optional values that are
 * absent become null instead of being left out, so a reader finds the same keys in each state.
 * Instants go out as epoch milliseconds, except the update time, which is a text.
 */
#include "features/campus/domain/widget_snapshot.h"

#include "core/async/instant_text.h"

#include <chrono>

namespace qihe::campus {

namespace {

Json optionalMilliseconds(const std::optional<async::Instant> &instant)
{
    return instant ? Json(epochMilliseconds(*instant)) : Json(nullptr);
}

Json textList(const QStringList &texts)
{
    Json list = Json::array();
    for (const QString &text : texts)
        list.push_back(toUtf8(text));
    return list;
}

} // namespace

qint64 epochMilliseconds(async::Instant instant)
{
    // Floor and a plain cast differ before the epoch: half a millisecond earlier gives -1, where a
    // cast would give 0.
    return std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

Json WidgetSnapshot::toJson() const
{
    Json json = Json::object();
    json["v"] = 2;
    json["startsAt"] = optionalMilliseconds(startsAt);
    json["endsAt"] = optionalMilliseconds(endsAt);
    // Built from pointer and length, so the name needs no terminating null character.
    json["status"] = std::string(wireNameOf(status).data(), size_t(wireNameOf(status).size()));
    json["title"] = toUtf8(title);
    json["subtitle"] = toUtf8(subtitle);
    json["where"] = toUtf8(where);
    json["teacher"] = toUtf8(teacher);
    json["label"] = toUtf8(label);
    json["trailing"] = toUtf8(trailing);
    json["metaIcons"] = textList(metaIcons);
    json["metaTexts"] = textList(metaTexts);
    json["timeRange"] = toUtf8(timeRange);
    // A double stays a JSON float even when it is whole (0.0, 1.0): the widget reads it as such.
    json["progress"] = progress ? Json(double(*progress)) : Json(nullptr);
    json["minutes"] = minutes ? Json(qint64(*minutes)) : Json(nullptr);
    json["week"] = week ? Json(qint64(*week)) : Json(nullptr);
    // Written unsigned: the default accent 0xFF1D6FD8 appears as 4280119256, not as a negative
    // number.
    json["accent"] = std::uint64_t(accent);
    json["updatedAt"] = updatedAt ? Json(toUtf8(async::isoUtcText(*updatedAt))) : Json(nullptr);
    return json;
}

} // namespace qihe::campus
