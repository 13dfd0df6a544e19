#pragma once

#include <array>
#include <cstddef>

// Byte classes shared by the JSON reader and writer.
namespace qihe {

/// Bytes that stand for themselves inside a JSON string: printable ASCII except '"' and '\'.
inline constexpr auto kPlainJsonStringBytes = [] {
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x80; ++c)
        plain[std::size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

/// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when the bytes from `at`
/// to `end` do not start with one (overlong forms, surrogates and code points beyond U+10FFFF
/// included). `at` is before `end`.
inline std::size_t utf8SequenceLength(const char *at, const char *end)
{
    const auto byte = [at](int i) { return static_cast<unsigned char>(at[i]); };
    const std::ptrdiff_t room = end - at;
    const auto follows = [&](int i, unsigned lowest, unsigned highest) {
        return i < room && byte(i) >= lowest && byte(i) <= highest;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned lowest = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned highest = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, lowest, highest) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned lowest = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned highest = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, lowest, highest) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

} // namespace qihe
