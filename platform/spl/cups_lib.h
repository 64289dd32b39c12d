// libcups, loaded when the print server is first asked for or, sooner, on a
// thread of its own after the start (cups_preload.h): the start never pays
// for loading it and the libraries it brings (TLS, Kerberos, service
// discovery). Never seen by programs.
#pragma once

#include <cups/cups.h>

namespace pm::spl {

#define PM_CUPS_FUNCTIONS(X) \
    X(cupsAddOption)         \
    X(cupsCancelJob2)        \
    X(cupsCreateJob)         \
    X(cupsDoRequest)         \
    X(cupsEncodeOptions2)    \
    X(cupsEncryption)        \
    X(cupsFinishDocument)    \
    X(cupsFreeOptions)       \
    X(cupsGetDefault2)       \
    X(cupsGetFd)             \
    X(cupsGetOption)         \
    X(cupsLastError)         \
    X(cupsLastErrorString)   \
    X(cupsParseOptions)      \
    X(cupsSendRequest)       \
    X(cupsServer)            \
    X(cupsSetPasswordCB2)    \
    X(cupsSetServer)         \
    X(cupsUser)              \
    X(cupsWriteRequestData)  \
    X(httpClearFields)       \
    X(httpClose)             \
    X(httpConnect2)          \
    X(httpError)             \
    X(httpGet)               \
    X(httpGetFd)             \
    X(httpGetReady)          \
    X(httpGetRemaining)      \
    X(httpGetState)          \
    X(httpRead2)             \
    X(httpSeparateURI)       \
    X(httpSetTimeout)        \
    X(httpUpdate)            \
    X(httpWait)              \
    X(httpWrite2)            \
    X(ippAddBoolean)         \
    X(ippAddInteger)         \
    X(ippAddString)          \
    X(ippAddStrings)         \
    X(ippDelete)             \
    X(ippFindAttribute)      \
    X(ippFirstAttribute)     \
    X(ippGetBoolean)         \
    X(ippGetCount)           \
    X(ippGetInteger)         \
    X(ippGetName)            \
    X(ippGetStatusCode)      \
    X(ippGetString)          \
    X(ippLength)             \
    X(ippNew)                \
    X(ippNewRequest)         \
    X(ippNextAttribute)      \
    X(ippPort)               \
    X(ippReadIO)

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
