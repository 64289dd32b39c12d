/*
 * Opens libcups at run time and fills one shared table of function pointers, which Cups() hands
 * out. The first CupsLoaded() call does the work, from a print or from the delayed thread of
 * LoadCupsLater, and its outcome, good or bad, is kept for the process.
 */
#include "spl/cups_lib.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "spl/cups_preload.h"

namespace pm::spl {
namespace {

CupsLibrary library;
bool loaded = false;

bool Load() {
    void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "quilpost: cannot load libcups: %s\n", dlerror());
        return false;
    }
    bool complete = true;
// A missing function clears complete, but the rest are still looked up.
#define PM_CUPS_RESOLVE(name)                                                 \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    complete = complete && library.name != nullptr;
    PM_CUPS_FUNCTIONS(PM_CUPS_RESOLVE)
#undef PM_CUPS_RESOLVE
    if (!complete) std::fprintf(stderr, "quilpost: libcups lacks a function it needs\n");
    // The library stays loaded for the rest of the process.
    return complete;
}

}  // namespace

bool CupsLoaded() {
    static std::once_flag once;
    // A caller arriving during the load blocks here until it ends, so loaded is settled when read.
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

const CupsLibrary& Cups() {
    return library;
}

void LoadCupsLater(int delayMs) {
    static std::once_flag started;
    std::call_once(started, [delayMs] {
        try {
            std::thread([delayMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                CupsLoaded();
            }).detach();
        } catch (const std::system_error&) {
            // No thread: the first print loads it.
        }
    });
}

}  // namespace pm::spl
