#include "core/text/json.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qihe {

namespace {

// Objects up to this size find a repeated name by a plain scan; larger ones through a hash table.
constexpr std::size_t kScannedMembers = 16;

// Builds the value from nlohmann's event parser (which keeps its own state on the heap, so depth
// costs no stack). nlohmann's ordered object checks every new member against all earlier ones,
// which makes its own parse quadratic in the member count; here each object gathers its members
// first and drops repeated names once, at its end, in one pass.
class Builder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return put(Json(value)); }
    bool string(string_t &value) { return put(Json(std::move(value))); }
    bool binary(binary_t &value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }

    bool key(string_t &name)
    {
        m_frames.back().key = std::move(name);
        return true;
    }

    bool end_object()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        return put(objectOf(frame.members));
    }

    bool end_array()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        Json array(Json::value_t::array);
        array.get_ref<Json::array_t &>() = std::move(frame.elements);
        return put(std::move(array));
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    Json &root() { return m_root; }

private:
    struct Frame
    {
        bool object = false;
        string_t key;
        std::vector<std::pair<string_t, Json>> members;
        std::vector<Json> elements;
    };

    bool open(bool object)
    {
        if (m_frames.size() >= std::size_t(kMaxJsonDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_frames.emplace_back().object = object;
        return true;
    }

    bool put(Json value)
    {
        if (m_frames.empty()) {
            m_root = std::move(value);
        } else if (Frame &frame = m_frames.back(); frame.object) {
            frame.members.emplace_back(std::move(frame.key), std::move(value));
        } else {
            frame.elements.push_back(std::move(value));
        }
        return true;
    }

    static Json objectOf(std::vector<std::pair<string_t, Json>> &members)
    {
        Json object(Json::value_t::object);
        // The ordered object is a vector of members underneath. Filling that directly, with room
        // for every member made first, moves each value once; growing it member by member would
        // copy every earlier value whole at each reallocation (its keys are const, so its
        // elements cannot be moved).
        auto &list = static_cast<Json::object_t::Container &>(object.get_ref<Json::object_t &>());
        list.reserve(members.size());
        if (members.size() <= kScannedMembers) {
            for (auto &member : members) {
                const auto same = std::find_if(list.begin(), list.end(),
                    [&member](const auto &placed) { return placed.first == member.first; });
                if (same != list.end())
                    same->second = std::move(member.second);
                else
                    list.emplace_back(std::move(member.first), std::move(member.second));
            }
            return object;
        }
        // Views of the names already placed: reserved, the list never moves them.
        std::unordered_map<std::string_view, std::size_t> placed;
        placed.reserve(members.size());
        for (auto &[name, value] : members) {
            if (const auto same = placed.find(name); same != placed.end()) {
                list[same->second].second = std::move(value);
                continue;
            }
            list.emplace_back(std::move(name), std::move(value));
            placed.emplace(list.back().first, list.size() - 1);
        }
        return object;
    }

    std::vector<Frame> m_frames;
    Json m_root;
    bool m_tooDeep = false;
};

} // namespace

Json parseJson(std::string_view text)
{
    Builder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        if (builder.tooDeep())
            throw JsonReadError(JsonReadError::Reason::tooDeep, "JSON text nests too deeply");
        throw JsonReadError(JsonReadError::Reason::syntax, "not a JSON text");
    }
    return std::move(builder.root());
}

std::optional<Json> parseJsonOrNone(std::string_view text)
{
    try {
        return parseJson(text);
    } catch (const JsonReadError &) {
        return std::nullopt;
    }
}

} // namespace qihe
