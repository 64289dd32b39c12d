// libcups, loaded when the print server is first asked for or, sooner, on a
// thread of its own after the start (cups_preload.h): the start never pays
// for loading it and the libraries it brings (TLS, Kerberos, service
// discovery). Never seen by programs.
#pragma once

#include <cups/cups.h>

namespace pm::spl {

#define PM_CUPS_FUNCTIONS(X) \
    X(cupsCancelJob2)        \
    X(cupsCreateJob)         \
    X(cupsDoRequest)         \
    X(cupsEncryption)        \
    X(cupsFinishDocument)    \
    X(cupsGetDefault2)       \
    X(cupsGetFd)             \
    X(cupsLastError)         \
    X(cupsLastErrorString)   \
    X(cupsServer)            \
    X(cupsSetPasswordCB2)    \
    X(cupsSetServer)         \
    X(cupsStartDocument)     \
    X(cupsUser)              \
    X(cupsWriteRequestData)  \
    X(httpClose)             \
    X(httpConnect2)          \
    X(httpGetFd)             \
    X(httpSetTimeout)        \
    X(ippAddString)          \
    X(ippAddStrings)         \
    X(ippDelete)             \
    X(ippFindAttribute)      \
    X(ippFirstAttribute)     \
    X(ippGetInteger)         \
    X(ippGetName)            \
    X(ippGetString)          \
    X(ippNewRequest)         \
    X(ippNextAttribute)      \
    X(ippPort)

struct CupsLibrary {
#define PM_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    PM_CUPS_FUNCTIONS(PM_CUPS_POINTER)
#undef PM_CUPS_POINTER
};

// Loads libcups on the first call; false when it cannot be loaded (then
// the print server counts as not reachable).
bool CupsLoaded();
// Its functions: call only after CupsLoaded() said true.
const CupsLibrary& Cups();

}  // namespace pm::spl
