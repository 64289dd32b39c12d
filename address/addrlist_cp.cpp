// Address list lines into the process code page, as the clipboard converts.
#include <string>
#include <vector>

#include "address/addrlist.h"
#include "os2.h"

namespace addrlist {

std::string ToProcessCodePage(const std::string& utf8, bool* lossy) {
    // A stand-in is at most a few bytes for each byte of the character it stands for.
    std::vector<char> bytes(utf8.size() * 4 + 1);
    WinCpTranslateString(NULLHANDLE, CP_UTF8, utf8.c_str(), 0, static_cast<ULONG>(bytes.size()),
                         bytes.data());
    std::string result(bytes.data());
    // What does not come back as it went in was replaced.
    std::vector<char> back(result.size() * 4 + 1);
    WinCpTranslateString(NULLHANDLE, 0, result.c_str(), CP_UTF8, static_cast<ULONG>(back.size()),
                         back.data());
    *lossy = utf8 != back.data();
    return result;
}

}  // namespace addrlist
