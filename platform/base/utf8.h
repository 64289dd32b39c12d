// UTF-8, the host's text: the one place that knows how its characters are
// made of bytes.
#pragma once

#include <cstddef>
#include <string>

namespace pm::utf8 {

// Bytes of the character at s (at most n): its lead byte and the
// continuation bytes that follow it, no more than the lead announces. A stray
// byte counts as a character of its own, so that every step moves on.
std::size_t CharLength(const char* s, std::size_t n);

// The bytes at the start of s (n bytes) that hold whole characters and fit
// into room bytes.
std::size_t WholeCharsIn(const char* s, std::size_t n, std::size_t room);

// Decodes one character at s (n bytes available). Returns its length, or 0
// for an invalid sequence (bad lead, truncated, overlong, surrogate, beyond
// U+10FFFF).
std::size_t Decode(const unsigned char* s, std::size_t n, char32_t* c);

// Appends the UTF-8 of c.
void Encode(char32_t c, std::string* out);

}  // namespace pm::utf8
