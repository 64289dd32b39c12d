/*
 * Measures, decodes and encodes UTF-8 without keeping any state. Measuring is lenient: CharLength
 * gives at least one byte for non-empty input, so WholeCharsIn always advances through damaged
 * text. Decode is strict and answers 0 for what is not well formed, leaving the caller to choose
 * how to go on.
 */
#include "base/utf8.h"

namespace pm::utf8 {

namespace {

// A continuation byte or a lead of 0xF8 and above falls through to 1, while 0xE2 gives 3.
std::size_t LengthOfLead(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool IsContinuation(char b) {
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}

}  // namespace

std::size_t CharLength(const char* s, std::size_t n) {
    if (n == 0) return 0;
    std::size_t want = LengthOfLead(static_cast<unsigned char>(s[0]));
    std::size_t have = 1;
    while (have < want && have < n && IsContinuation(s[have])) ++have;
    return have;
}

// A character that does not fit is left out whole: "a" followed by a two-byte character with room
// 2 gives 1.
std::size_t WholeCharsIn(const char* s, std::size_t n, std::size_t room) {
    std::size_t taken = 0;
    while (taken < n) {
        std::size_t len = CharLength(s + taken, n - taken);
        if (taken + len > room) break;
        taken += len;
    }
    return taken;
}

// Needs n of at least 1, as s[0] is read before any length test. *c may already be overwritten
// when 0 is returned.
std::size_t Decode(const unsigned char* s, std::size_t n, char32_t* c) {
    unsigned char b = s[0];
    if (b < 0x80) {
        *c = b;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if ((b & 0xE0) == 0xC0) {
        len = 2, min = 0x80, *c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, min = 0x800, *c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, *c = b & 0x07;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        *c = (*c << 6) | (s[i] & 0x3F);
    }
    // min catches overlong forms: C0 80 yields 0, below 0x80.
    if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) return 0;
    return len;
}

// Does not check c, so surrogates and values above 0x10FFFF are the caller's to keep out. 0x20AC
// becomes E2 82 AC.
void Encode(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace pm::utf8
