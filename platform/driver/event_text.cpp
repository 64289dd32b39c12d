// The text of key events, the same from every host.
#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "driver/driver.h"
#include "os2.h"

namespace pm::driver {

// Hosts send no text input for control characters: the key's own text.
const char* VkText(unsigned vk) {
    switch (vk) {
        case VK_SPACE:
            return " ";
        case VK_NEWLINE:
        case VK_ENTER:
            return "\r";
        case VK_TAB:
            return "\t";
        case VK_BACKSPACE:
            return "\b";
        case VK_ESC:
            return "\x1b";
        default:
            return "";
    }
}

std::size_t SetEventText(Event* e, const char* utf8) {
    std::size_t n = pm::utf8::WholeCharsIn(utf8, std::strlen(utf8), sizeof e->text - 1);
    std::memcpy(e->text, utf8, n);
    e->text[n] = 0;
    return n;
}

}  // namespace pm::driver
