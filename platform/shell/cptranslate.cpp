// WinCpTranslateString between the process code page and UTF-8, with the
// clipboard's conversion, so that text from a file reads as pasted text does.
#include <cstring>
#include <string>

#include "os2.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace {

// The process code page as 0, the code page itself, or -1 for one not served.
int Side(ULONG cp) {
    if (cp == 0 || cp == static_cast<ULONG>(pm::cp::CodePage())) return 0;
    return cp == CP_UTF8 ? 1 : -1;
}

}  // namespace

BOOL APIENTRY WinCpTranslateString(HAB, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax,
                                   PSZ pchDest) {
    int from = Side(cpSrc), to = Side(cpDst);
    if (from < 0 || to < 0 || !pszSrc || !pchDest || cchDestMax == 0) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    std::string source(pszSrc);
    std::string out = from == to ? source : to == 1 ? pm::cp::ToUtf8(source) : pm::cp::FromUtf8(source);
    std::size_t n = out.size() < cchDestMax - 1 ? out.size() : cchDestMax - 1;
    std::memcpy(pchDest, out.data(), n);
    pchDest[n] = '\0';
    return TRUE;
}
