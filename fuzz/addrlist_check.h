// What every address list reader must give for any input: an error or at
// least one address, never both; six lines of code page text without
// control characters; the long-line mark exactly where a line is longer
// than a field.
#pragma once

#include <cstdint>
#include <string>

#include "address/addrlist.h"
#include "fuzz/support.h"

namespace qfuzz {

inline void CheckAddressList(const uint8_t* data, size_t size, const char* fileName) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    addrlist::List list = addrlist::Parse(bytes, fileName, addrlist::ToProcessCodePage);
    if (list.error.empty() == list.entries.empty())
        Fail("error \"%s\" with %zu addresses", list.error.c_str(), list.entries.size());
    if (list.entries.size() > addrlist::kMaxEntries) Fail("%zu addresses", list.entries.size());
    for (const addrlist::Entry& e : list.entries) {
        bool longLine = false, empty = true;
        for (const std::string& line : e.lines) {
            for (char c : line)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    Fail("control byte in %s", Shown(line).c_str());
            longLine |= line.size() > addrlist::kLineMax;
            empty &= line.empty();
        }
        if (empty) Fail("an address without a line");
        if (longLine != ((e.flags & addrlist::kLongLine) != 0)) Fail("long-line mark %u", e.flags);
    }
}

}  // namespace qfuzz
