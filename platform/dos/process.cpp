// Thread and process information blocks, and DosSleep.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "os2.h"

extern char** environ;
extern "C" void* __libc_stack_end;  // glibc: where the main thread's frames begin

namespace {

// OS/2's command block: the program name, a NUL, the arguments separated by
// blanks, two NULs. The environment: NAME=value strings, each with a NUL,
// and a final NUL.
std::string CommandBlock() {
    std::string raw;
    if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) raw.append(buf, n);
        std::fclose(f);
    }
    std::string block;
    std::size_t first = raw.find('\0');
    if (first == std::string::npos) first = raw.size();
    block.append(raw, 0, first);
    block.push_back('\0');
    std::string args = first < raw.size() ? raw.substr(first + 1) : std::string();
    while (!args.empty() && args.back() == '\0') args.pop_back();
    for (char& c : args) {
        if (c == '\0') c = ' ';
    }
    block += args;
    block.push_back('\0');
    block.push_back('\0');
    return block;
}

std::string EnvironmentBlock() {
    std::string block;
    for (char** e = environ; e && *e; ++e) {
        block += *e;
        block.push_back('\0');
    }
    block.push_back('\0');
    return block;
}

// The calling thread's stack: its lowest address and its top. For the main
// thread glibc would read the whole of /proc/self/maps to find it; its top
// is where the program's frames begin, and it may grow to the stack limit.
void StackBounds(PVOID* limit, PVOID* top) {
    if (::gettid() == ::getpid()) {
        rlimit rl{};
        std::size_t size = 8u << 20;
        if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) size = rl.rlim_cur;
        auto end = reinterpret_cast<std::uintptr_t>(__libc_stack_end);
        *top = __libc_stack_end;
        *limit = reinterpret_cast<PVOID>(end > size ? end - size : 0);
        return;
    }
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* stack = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &stack, &size) == 0) {
        *limit = stack;
        *top = static_cast<char*>(stack) + size;
    }
    pthread_attr_destroy(&attr);
}

}  // namespace

APIRET APIENTRY DosGetInfoBlocks(PTIB* pptib, PPIB* pppib) {
    if (!pptib && !pppib) return ERROR_INVALID_PARAMETER;
    if (pptib) {
        thread_local TIB2 tib2{};
        thread_local TIB tib{};
        thread_local bool filled = false;
        if (!filled) {
            tib2.tib2_ultid = static_cast<ULONG>(::gettid());
            tib.tib_ptib2 = &tib2;
            tib.tib_ordinal = tib2.tib2_ultid;
            StackBounds(&tib.tib_pstacklimit, &tib.tib_pstack);
            filled = true;
        }
        *pptib = &tib;
    }
    if (pppib) {
        static PIB pib{};
        static std::string command, environment;
        static std::once_flag once;
        std::call_once(once, [] {
            command = CommandBlock();
            environment = EnvironmentBlock();
            pib.pib_pchcmd = command.data();
            pib.pib_pchenv = environment.data();
        });
        // fork keeps the block; the ids are read each time.
        pib.pib_ulpid = static_cast<ULONG>(::getpid());
        pib.pib_ulppid = static_cast<ULONG>(::getppid());
        *pppib = &pib;
    }
    return NO_ERROR;
}

APIRET APIENTRY DosSleep(ULONG msec) {
    if (msec == 0) {
        sched_yield();  // gives up the rest of the time slice, as on OS/2
        return NO_ERROR;
    }
    struct timespec ts {
        static_cast<time_t>(msec / 1000), static_cast<long>(msec % 1000) * 1000000L
    };
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    return NO_ERROR;
}
