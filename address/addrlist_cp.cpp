// Address list lines into the process code page, as the clipboard converts.
#include <string>
#include <vector>

#include "address/addrlist.h"
#include "os2.h"

namespace addrlist {

std::string ToProcessCodePage(const std::string& utf8, bool* lossy) {
    // A stand-in is at most a few bytes for each byte of the character it stands for.
    std::vector<char> bytes(utf8.size() * 4 + 1);
    BOOL whole = WinCpTranslateString(NULLHANDLE, CP_UTF8, utf8.c_str(), 0, static_cast<ULONG>(bytes.size()),
                                      bytes.data());
    *lossy = !whole;
    return std::string(bytes.data());
}

}  // namespace addrlist
