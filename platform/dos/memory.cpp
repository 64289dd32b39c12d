// Memory objects: DosAllocMem and DosFreeMem on anonymous mappings. A
// committed object is zero-filled, as on OS/2; an uncommitted one is only
// reserved (no access). PAG_GUARD is accepted and has no effect. A large
// committed object starts on a huge-page boundary and asks for huge pages:
// its first touch then costs a few faults instead of one per 4 KiB page.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "dos/dos_internal.h"

namespace {

constexpr ULONG OBJ_ANY_ = 0x00000400UL;
constexpr ULONG kAllowed = PAG_READ | PAG_WRITE | PAG_EXECUTE | PAG_GUARD | PAG_COMMIT | OBJ_TILE |
                           OBJ_GETTABLE | OBJ_GIVEABLE | OBJ_ANY_;

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::mutex memLock;
std::map<void*, std::size_t>& Objects() {
    static std::map<void*, std::size_t> objects;
    return objects;
}

// The object keeps its own size, so a touch past its end still faults; only
// its start moves to a huge-page boundary. Without huge pages it is an
// ordinary mapping.
void* MapOnHugePages(std::size_t size, int prot, int mapFlags) {
    void* room = ::mmap(nullptr, size + kHugePage, prot, mapFlags, -1, 0);
    if (room == MAP_FAILED) return ::mmap(nullptr, size, prot, mapFlags, -1, 0);
    auto start = reinterpret_cast<std::uintptr_t>(room);
    std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(room, aligned - start);
    std::size_t after = start + size + kHugePage - (aligned + size);
    if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + size), after);
    void* p = reinterpret_cast<void*>(aligned);
    ::madvise(p, size, MADV_HUGEPAGE);
    return p;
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
    void* p = (flag & PAG_COMMIT) && size >= kHugePage ? MapOnHugePages(size, prot, mapFlags)
                                                       : ::mmap(nullptr, size, prot, mapFlags, -1, 0);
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
