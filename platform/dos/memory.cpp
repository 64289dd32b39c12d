// Memory objects: DosAllocMem and DosFreeMem on anonymous mappings. A
// committed object is zero-filled, as on OS/2; an uncommitted one is only
// reserved (no access). PAG_GUARD is accepted and has no effect.
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "dos/dos_internal.h"

namespace {

constexpr ULONG OBJ_ANY_ = 0x00000400UL;
constexpr ULONG kAllowed = PAG_READ | PAG_WRITE | PAG_EXECUTE | PAG_GUARD | PAG_COMMIT | OBJ_TILE |
                           OBJ_GETTABLE | OBJ_GIVEABLE | OBJ_ANY_;

std::mutex memLock;
std::map<void*, std::size_t>& Objects() {
    static std::map<void*, std::size_t> objects;
    return objects;
}

}  // namespace

using namespace pm::dos;

APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
    if (!ppb) return ERROR_INVALID_PARAMETER;
    *ppb = nullptr;
    if (cb == 0 || (flag & ~kAllowed) || !(flag & fPERM)) return ERROR_INVALID_PARAMETER;
    APIRET injected;
    if (InjectedFailure("DosAllocMem", &injected)) return injected;

    std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t size = (static_cast<std::size_t>(cb) + page - 1) / page * page;
    int prot = PROT_NONE;
    int mapFlags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (flag & PAG_COMMIT) {
        if (flag & PAG_READ) prot |= PROT_READ;
        if (flag & PAG_WRITE) prot |= PROT_READ | PROT_WRITE;  // OS/2 pages are readable when writable
        if (flag & PAG_EXECUTE) prot |= PROT_READ | PROT_EXEC;
    } else {
        mapFlags |= MAP_NORESERVE;
    }
    void* p = ::mmap(nullptr, size, prot, mapFlags, -1, 0);
    if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
    {
        std::lock_guard<std::mutex> guard(memLock);
        Objects()[p] = size;
    }
    *ppb = p;
    return NO_ERROR;
}

APIRET APIENTRY DosFreeMem(PVOID pb) {
    std::size_t size;
    {
        std::lock_guard<std::mutex> guard(memLock);
        auto it = Objects().find(pb);
        if (it == Objects().end()) return ERROR_INVALID_ADDRESS;  // only an object's base frees it
        size = it->second;
        Objects().erase(it);
    }
    ::munmap(pb, size);
    return NO_ERROR;
}
