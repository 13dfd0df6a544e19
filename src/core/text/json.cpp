#include "core/text/json.h"

#include "core/text/json_bytes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qihe {

namespace {

// Objects up to this size find a repeated name by a plain scan; larger ones through a hash table.
constexpr std::size_t kScannedMembers = 16;

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendCodePoint(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A JSON number token as the C library reads it, whatever the program's locale.
double readDouble(const char *begin, const char *end)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string token(begin, end);
    return strtod_l(token.c_str(), nullptr, cLocale);
}

// Reads one JSON text into a value in a single pass, without recursion: the open arrays and
// objects keep their elements and members on two shared stacks until they close, and each closed
// one is built with room for all of them at once. It accepts exactly what nlohmann's parser
// accepts (a leading UTF-8 byte order mark and a NUL byte after the value included) and yields the same values: non-negative
// integers as unsigned, negative ones as signed, integers beyond 64 bits and every number with a
// fraction or exponent as double, a double beyond range refused.
class Reader
{
public:
    struct Frame
    {
        bool object;
        std::size_t start;
    };

    // The stacks, kept by each thread from one text to the next so that reading a reply does
    // not grow them again from nothing.
    struct Stacks
    {
        std::vector<Frame> frames;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> elements;
    };

    Reader(std::string_view text, Stacks &stacks)
        : m_at(text.data())
        , m_end(text.data() + text.size())
        , m_frames(stacks.frames)
        , m_members(stacks.members)
        , m_elements(stacks.elements)
    { }

    // Empties the stacks whatever way the reading ended, and lets go of the room a very large
    // text took.
    ~Reader()
    {
        constexpr std::size_t kKeptEntries = 4096;
        m_frames.clear();
        m_members.clear();
        m_elements.clear();
        if (m_members.capacity() > kKeptEntries)
            std::vector<std::pair<std::string, Json>>().swap(m_members);
        if (m_elements.capacity() > kKeptEntries)
            std::vector<Json>().swap(m_elements);
    }

    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    Json read()
    {
        if (m_end - m_at >= 3 && std::string_view(m_at, 3) == "\xEF\xBB\xBF")
            m_at += 3;
        Json value;
        while (true) {
            skipWhiteSpace();
            if (m_at == m_end)
                syntax();
            switch (*m_at) {
            case '{':
                openContainer(true);
                ++m_at;
                skipWhiteSpace();
                if (m_at != m_end && *m_at == '}') {
                    ++m_at;
                    m_frames.pop_back();
                    value = Json(Json::value_t::object);
                    break;
                }
                readName();
                continue;
            case '[':
                openContainer(false);
                ++m_at;
                skipWhiteSpace();
                if (m_at != m_end && *m_at == ']') {
                    ++m_at;
                    m_frames.pop_back();
                    value = Json(Json::value_t::array);
                    break;
                }
                continue;
            case '"':
                value = Json(Json::value_t::string);
                readString(value.get_ref<std::string &>());
                break;
            case 't':
                value = literal("true", Json(true));
                break;
            case 'f':
                value = literal("false", Json(false));
                break;
            case 'n':
                value = literal("null", Json(nullptr));
                break;
            default:
                value = readNumber();
                break;
            }
            // A whole value: hand it to the container it belongs to, closing every container
            // that ends right after it.
            while (true) {
                if (m_frames.empty()) {
                    // Like nlohmann's parser, a NUL byte after the value ends the text.
                    skipWhiteSpace();
                    if (m_at != m_end && *m_at != '\0')
                        syntax();
                    return value;
                }
                const bool object = m_frames.back().object;
                if (object)
                    m_members.back().second = std::move(value);
                else
                    m_elements.push_back(std::move(value));
                skipWhiteSpace();
                if (m_at == m_end)
                    syntax();
                const char c = *m_at++;
                if (c == ',') {
                    if (object) {
                        skipWhiteSpace();
                        readName();
                    }
                    break;
                }
                if (c != (object ? '}' : ']'))
                    syntax();
                value = object ? closeObject() : closeArray();
            }
        }
    }

private:
    [[noreturn]] void syntax() const
    {
        throw JsonReadError(JsonReadError::Reason::syntax, "not a JSON text");
    }

    void skipWhiteSpace()
    {
        while (m_at != m_end && isWhiteSpace(*m_at))
            ++m_at;
    }

    void openContainer(bool object)
    {
        if (m_frames.size() >= std::size_t(kMaxJsonDepth))
            throw JsonReadError(JsonReadError::Reason::tooDeep, "JSON text nests too deeply");
        m_frames.push_back({object, object ? m_members.size() : m_elements.size()});
    }

    // A member's name and its colon; the member waits on the stack for its value.
    void readName()
    {
        if (m_at == m_end || *m_at != '"')
            syntax();
        readString(m_members.emplace_back().first);
        skipWhiteSpace();
        if (m_at == m_end || *m_at != ':')
            syntax();
        ++m_at;
    }

    Json literal(std::string_view word, Json value)
    {
        if (std::size_t(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            syntax();
        m_at += word.size();
        return value;
    }

    // A string without escapes (nearly every one) is checked in one scan and made in one piece.
    void readString(std::string &out)
    {
        const char *begin = ++m_at; // past the opening quote
        while (true) {
            while (m_at != m_end && kPlainJsonStringBytes[static_cast<unsigned char>(*m_at)])
                ++m_at;
            if (m_at == m_end)
                syntax();
            if (*m_at == '"') {
                out.assign(begin, std::size_t(m_at - begin));
                ++m_at;
                return;
            }
            if (static_cast<unsigned char>(*m_at) < 0x80)
                break;
            skipUtf8Sequence();
        }
        out.assign(begin, std::size_t(m_at - begin));
        while (true) {
            const char *run = m_at;
            while (m_at != m_end && kPlainJsonStringBytes[static_cast<unsigned char>(*m_at)])
                ++m_at;
            out.append(run, std::size_t(m_at - run));
            if (m_at == m_end)
                syntax();
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return;
            }
            if (c == '\\') {
                readEscape(out);
            } else if (c < 0x20) {
                syntax();
            } else {
                const char *sequence = m_at;
                skipUtf8Sequence();
                out.append(sequence, std::size_t(m_at - sequence));
            }
        }
    }

    void skipUtf8Sequence()
    {
        const std::size_t length = utf8SequenceLength(m_at, m_end);
        if (length == 0)
            syntax();
        m_at += length;
    }

    void readEscape(std::string &out)
    {
        if (m_end - m_at < 2)
            syntax();
        const char c = m_at[1];
        m_at += 2;
        switch (c) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: syntax();
        }
        char32_t point = readHex4();
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                syntax();
            m_at += 2;
            const char32_t low = readHex4();
            if (low < 0xDC00 || low > 0xDFFF)
                syntax();
            point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        } else if (point >= 0xDC00 && point <= 0xDFFF) {
            syntax();
        }
        appendCodePoint(out, point);
    }

    char32_t readHex4()
    {
        if (m_end - m_at < 4)
            syntax();
        char32_t point = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(m_at[i]);
            if (digit < 0)
                syntax();
            point = point * 16 + char32_t(digit);
        }
        m_at += 4;
        return point;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void digits()
    {
        if (m_at == m_end || !isDigit(*m_at))
            syntax();
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }

    Json readNumber()
    {
        const char *begin = m_at;
        const bool negative = *m_at == '-';
        if (negative)
            ++m_at;
        if (m_at != m_end && *m_at == '0')
            ++m_at;
        else
            digits();
        const char *integerEnd = m_at;
        bool fraction = false;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            digits();
            fraction = true;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            digits();
            fraction = true;
        }
        if (!fraction) {
            // As strtoull / strtoll read it; beyond 64 bits it is read as a double.
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (const char *d = negative ? begin + 1 : begin; d != integerEnd && fits; ++d)
                fits = !__builtin_mul_overflow(magnitude, 10u, &magnitude)
                    && !__builtin_add_overflow(magnitude, std::uint64_t(*d - '0'), &magnitude);
            if (fits && !negative)
                return Json(Json::number_unsigned_t(magnitude));
            if (fits && magnitude <= std::uint64_t(1) << 63)
                return Json(Json::number_integer_t(0 - magnitude));
        }
        double value = 0;
        const auto [end, error] = std::from_chars(begin, m_at, value);
        if (error != std::errc() || end != m_at || !std::isfinite(value))
            value = readDouble(begin, m_at);
        if (!std::isfinite(value))
            syntax();
        return Json(value);
    }

    Json closeObject()
    {
        const std::size_t start = m_frames.back().start;
        m_frames.pop_back();
        const auto first = m_members.begin() + std::ptrdiff_t(start);
        const std::size_t count = m_members.size() - start;
        Json object(Json::value_t::object);
        // The ordered object is a vector of members underneath. Filling that directly, with room
        // for every member made first, moves each value once; growing it member by member would
        // copy every earlier name at each reallocation (its names are const).
        auto &list = static_cast<Json::object_t::Container &>(object.get_ref<Json::object_t &>());
        list.reserve(count);
        if (count <= kScannedMembers) {
            for (auto member = first; member != m_members.end(); ++member) {
                const auto same = std::find_if(list.begin(), list.end(),
                    [&member](const auto &placed) { return placed.first == member->first; });
                if (same != list.end())
                    same->second = std::move(member->second);
                else
                    list.emplace_back(std::move(member->first), std::move(member->second));
            }
        } else {
            // Views of the names already placed: reserved, the list never moves them.
            std::unordered_map<std::string_view, std::size_t> placed;
            placed.reserve(count);
            for (auto member = first; member != m_members.end(); ++member) {
                if (const auto same = placed.find(member->first); same != placed.end()) {
                    list[same->second].second = std::move(member->second);
                    continue;
                }
                list.emplace_back(std::move(member->first), std::move(member->second));
                placed.emplace(list.back().first, list.size() - 1);
            }
        }
        m_members.erase(first, m_members.end());
        return object;
    }

    Json closeArray()
    {
        const std::size_t start = m_frames.back().start;
        m_frames.pop_back();
        const auto first = m_elements.begin() + std::ptrdiff_t(start);
        Json array(Json::value_t::array);
        array.get_ref<Json::array_t &>().assign(
            std::make_move_iterator(first), std::make_move_iterator(m_elements.end()));
        m_elements.erase(first, m_elements.end());
        return array;
    }

    const char *m_at;
    const char *m_end;
    std::vector<Frame> &m_frames;
    std::vector<std::pair<std::string, Json>> &m_members;
    std::vector<Json> &m_elements;
};

} // namespace

Json parseJson(std::string_view text)
{
    thread_local Reader::Stacks stacks;
    return Reader(text, stacks).read();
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
