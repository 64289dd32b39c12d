// The code page calls of the base services and of PM.
#include <cstring>

#include "os2.h"
#include "shell/codepage.h"

APIRET APIENTRY DosQueryCp(ULONG cb, PULONG arCP, PULONG pcCP) {
    if (!arCP || !pcCP) return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    arCP[0] = static_cast<ULONG>(pm::cp::CodePage());
    *pcCP = sizeof(ULONG);
    return NO_ERROR;
}

APIRET APIENTRY DosSetProcessCp(ULONG cp) {
    if (cp == 0 || cp > 65535) return ERROR_INVALID_CODE_PAGE;
    return pm::cp::UseCodePage(static_cast<int>(cp)) ? NO_ERROR : ERROR_INVALID_CODE_PAGE;
}

UCHAR APIENTRY WinCpTranslateChar(HAB, ULONG cpSrc, UCHAR chSrc, ULONG cpDst) {
    unsigned char out = '?';
    pm::cp::TranslateChar(static_cast<int>(cpSrc), static_cast<int>(cpDst), chSrc, &out);
    return out;
}

BOOL APIENTRY WinCpTranslateString(HAB, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax,
                                   PSZ pchDest) {
    if (!pszSrc || !pchDest || cchDestMax == 0) return FALSE;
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
        if (!pm::cp::TranslateChar(from, to, static_cast<unsigned char>(pszSrc[i]), &out)) whole = FALSE;
        pchDest[i] = static_cast<char>(out);
    }
    pchDest[n] = '\0';
    return whole;
}
