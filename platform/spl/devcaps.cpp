// Information device contexts of printers: what a queue's printer is.
#include <map>
#include <mutex>

#include "os2.h"
#include "spl/cups_dest.h"
#include "win/wm_internal.h"

namespace pm::spl {
namespace {

// The destination is kept as it was found when the context was opened.
struct DeviceContext {
    LONG type;
    Destination dest;
};

// The flags are independent bits, so a queue can report several at once.
LONG DataFlags(const Destination& d) {
    LONG flags = 0;
    if (d.postScript) flags |= CAPS_DATA_RAW_POSTSCRIPT;
    if (d.converts) flags |= CAPS_DATA_CONVERTS_POSTSCRIPT;
    if (d.raw) flags |= CAPS_DATA_RAW_QUEUE;
    return flags;
}

constexpr HDC kFirstHdc = 0x5D000001;

// Guards contexts and nextHdc, which calls from different threads share.
std::mutex mutex;
std::map<HDC, DeviceContext> contexts;
HDC nextHdc = kFirstHdc;

// Takes the context as non-const because PrinterTakesPcl wants a pointer to its destination.
LONG CapsValue(DeviceContext& dc, LONG index) {
    switch (index) {
        case CAPS_FAMILY:
            return dc.type;
        case CAPS_IO_CAPS:
            return CAPS_IO_SUPPORTS_OP;
        case CAPS_TECHNOLOGY:
            return dc.dest.postScript ? CAPS_TECH_POSTSCRIPT : CAPS_TECH_RASTER_PRINTER;
        case CAPS_PRINTER_DATA:
            return DataFlags(dc.dest);
        case CAPS_PRINTER_PCL:
            switch (PrinterTakesPcl(&dc.dest)) {
                case Pcl::Yes:
                    return 1;
                case Pcl::No:
                    return 0;
                default:
                    // Neither yes nor no: -1 keeps an unknown answer apart from a plain 0.
                    return -1;
            }
        // An index not handled above reads as 0, so a query across a wide range still succeeds.
        default:
            return 0;
    }
}

}  // namespace
}  // namespace pm::spl

using namespace pm::spl;

HDC APIENTRY DevOpenDC(HAB, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC) {
    if (lType != OD_INFO && lType != OD_QUEUED && lType != OD_DIRECT) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    // The token names a device entry of the profile; "*" and every other
    // token leave it to the data given, the only source here.
    if (!pszToken || lCount < 1 || !pdopData || !pdopData[0] || !*pdopData[0]) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    Destination dest;
    // Looked up before the lock is taken, so a slow lookup does not hold up calls on other
    // contexts.
    ERRORID error = LookUpQueue(pdopData[0], &dest);
    if (error != PMERR_OK) {
        pm::win::SetLastError(error);
        return NULLHANDLE;
    }
    std::lock_guard<std::mutex> lock(mutex);
    HDC hdc = nextHdc++;
    // NULLHANDLE is what a failed open returns, so it is never handed out as a handle.
    if (nextHdc == NULLHANDLE) nextHdc = kFirstHdc;
    contexts[hdc] = DeviceContext{lType, dest};
    return hdc;
}

BOOL APIENTRY DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
    // Held until the values are written, so a DevCloseDC on another thread cannot remove the entry
    // while it is read.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = contexts.find(hdc);
    if (it == contexts.end()) {
        pm::win::SetLastError(PMERR_INVALID_HDC);
        return FALSE;
    }
    // A count of 0 is allowed even without an array: nothing is written and the call succeeds.
    if (lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Slots follow consecutive indexes: lStart 5 with lCount 3 fills alArray[0] to [2] with
    // capabilities 5, 6 and 7.
    for (LONG i = 0; i < lCount; ++i) alArray[i] = CapsValue(it->second, lStart + i);
    return TRUE;
}

HDC APIENTRY DevCloseDC(HDC hdc) {
    std::lock_guard<std::mutex> lock(mutex);
    // erase reports how many entries went, so an unknown handle or a second close of the same one
    // gives the error.
    if (contexts.erase(hdc) == 0) {
        pm::win::SetLastError(PMERR_INVALID_HDC);
        return (HDC)DEV_ERROR;
    }
    return (HDC)DEV_OK;
}
