// The code page calls of the base services and of PM.
#include <cstring>
#include <string>

#include "os2.h"
#include "shell/codepage.h"

// Answers code page queries and conversions through pm::cp, which holds the one process code page.
// A change made by DosSetProcessCp therefore shows in later queries and in conversions that pass
// 0. Strings are converted byte by byte unless a side is UTF-8, which takes a path of its own.
APIRET APIENTRY DosQueryCp(ULONG cb, PULONG arCP, PULONG pcCP) {
    if (!arCP || !pcCP) return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    arCP[0] = static_cast<ULONG>(pm::cp::CodePage());
    *pcCP = sizeof(ULONG);
    return NO_ERROR;
}

APIRET APIENTRY DosSetProcessCp(ULONG cp) {
    // UseCodePage takes 0 as the current page, so 0 is refused here first.
    if (cp == 0 || cp > 65535) return ERROR_INVALID_CODE_PAGE;
    return pm::cp::UseCodePage(static_cast<int>(cp)) ? NO_ERROR : ERROR_INVALID_CODE_PAGE;
}

UCHAR APIENTRY WinCpTranslateChar(HAB, ULONG cpSrc, UCHAR chSrc, ULONG cpDst) {
    unsigned char out = '?';
    pm::cp::TranslateChar(static_cast<int>(cpSrc), static_cast<int>(cpDst), chSrc, &out);
    return out;
}

namespace {

// The process code page (0 or its number) to or from UTF-8, as the clipboard converts.
BOOL TranslateUtf8(ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax, PSZ pchDest) {
    auto process = [](ULONG cp) { return cp == 0 || cp == static_cast<ULONG>(pm::cp::CodePage()); };
    bool lossy = false;
    std::string out;
    if (cpSrc == CP_UTF8 && process(cpDst))
        out = pm::cp::FromUtf8(pszSrc, &lossy);
    else if (process(cpSrc) && cpDst == CP_UTF8)
        out = pm::cp::ToUtf8(pszSrc, std::strlen(pszSrc));
    else if (cpSrc == CP_UTF8 && cpDst == CP_UTF8)
        out = pszSrc;
    else {
        pchDest[0] = '\0';
        return FALSE;
    }
    // The caller has ruled out a cchDestMax of 0, which would wrap here. With 4, "EUR5" becomes
    // "EUR" and its terminator.
    std::size_t n = out.size() < cchDestMax - 1 ? out.size() : cchDestMax - 1;
    std::memcpy(pchDest, out.data(), n);
    pchDest[n] = '\0';
    // Only FromUtf8 can set lossy; the text is delivered even when this gives FALSE.
    return !lossy;
}

}  // namespace

BOOL APIENTRY WinCpTranslateString(HAB, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax,
                                   PSZ pchDest) {
    if (!pszSrc || !pchDest || cchDestMax == 0) return FALSE;
    if (cpSrc == CP_UTF8 || cpDst == CP_UTF8) return TranslateUtf8(cpSrc, pszSrc, cpDst, cchDestMax, pchDest);
    int from = static_cast<int>(cpSrc), to = static_cast<int>(cpDst);
    if (!pm::cp::IsUsable(from) || !pm::cp::IsUsable(to)) {
        pchDest[0] = '\0';
        return FALSE;
    }
    std::size_t n = std::strlen(pszSrc);
    if (n > cchDestMax - 1) n = cchDestMax - 1;
    BOOL whole = TRUE;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char out = '?';
        // One lost character makes the result FALSE, but the loop goes on and stores its
        // replacement.
        if (!pm::cp::TranslateChar(from, to, static_cast<unsigned char>(pszSrc[i]), &out)) whole = FALSE;
        pchDest[i] = static_cast<char>(out);
    }
    pchDest[n] = '\0';
    return whole;
}
