// Ending the process: DosExit, and the exit handler that tests install to
// run a whole program in-process.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "os2.h"
#include "pmheadless.h"

namespace {
std::atomic<void (*)(ULONG)> exitHandler{nullptr};
}

namespace headless {

void SetExitHandler(void (*handler)(ULONG code)) {
    exitHandler.store(handler);
}

void ThrowExit(ULONG code) {
    throw ExitCalled{code};
}

}  // namespace headless

void APIENTRY DosExit(ULONG action, ULONG result) {
    // The program has one thread: ending it ends the process, as on OS/2
    // when the last thread ends. Another thread ends alone.
    if (action == EXIT_THREAD && ::getpid() != static_cast<pid_t>(::gettid())) {
        pthread_exit(nullptr);
    }
    if (auto handler = exitHandler.load()) {
        handler(result);  // must not return; if it does, the process ends anyway
    }
    std::fflush(nullptr);
    std::exit(static_cast<int>(result & 0xFF));
}
