// The program's resource blob: registration, lookup, and the Dos calls that
// hand out pointers into it.
#include <cstdio>
#include <cstring>

#include "os2.h"
#include "res/load.h"
#include "res/resformat.h"
#include "win/wm_internal.h"

namespace pm::res {

namespace {
// Plain pointers, constant-initialised: the generated resource source
// registers its blob during static initialisation, maybe before this file's.
const unsigned char* gBlob = nullptr;
std::size_t gBlobSize = 0;
// Stays 0 until a blob is accepted, which keeps Find and IsResourceStart from calling EntryAt on a
// null gBlob.
std::uint32_t gCount = 0;

// i must be below gCount. Header and entries are 12 bytes each, so entry 2 starts at 12 + 2 * 12 =
// 36; copying it out avoids relying on the blob's alignment.
BlobEntry EntryAt(std::uint32_t i) {
    BlobEntry e;
    std::memcpy(&e, gBlob + sizeof(BlobHeader) + i * sizeof(BlobEntry), sizeof e);
    return e;
}

bool Less(const BlobEntry& a, std::uint16_t type, std::uint16_t id) {
    return a.type < type || (a.type == type && a.id < id);
}

// A blob that does not hold together is refused whole, so that no lookup
// can read past its end.
bool IsValid(const unsigned char* data, std::size_t size, std::uint32_t* count) {
    if (!data || size < sizeof(BlobHeader)) return false;
    BlobHeader h;
    std::memcpy(&h, data, sizeof h);
    if (std::memcmp(h.magic, kBlobMagic, 4) != 0 || h.version != kBlobVersion) return false;
    // Dividing avoids the overflow that count * 12 could have. A 40-byte blob has room for (40 -
    // 12) / 12 = 2 entries, so a count of 3 is refused.
    if (h.count > (size - sizeof h) / sizeof(BlobEntry)) return false;
    BlobEntry prev{};
    for (std::uint32_t i = 0; i < h.count; ++i) {
        BlobEntry e;
        std::memcpy(&e, data + sizeof h + i * sizeof e, sizeof e);
        // The offset is tested first so that the subtraction cannot wrap. In a 100-byte blob,
        // offset 96 with size 8 fails, as only 4 bytes are left.
        if (e.offset > size || e.size > size - e.offset) return false;
        // The order must rise strictly, so duplicates are refused too; the binary search in Find
        // depends on it.
        if (i > 0 && !Less(prev, e.type, e.id)) return false;
        prev = e;
    }
    *count = h.count;
    return true;
}
}  // namespace

// The blob is kept by pointer, not copied, so data must outlive its use. A refused blob leaves the
// one registered before in place.
void RegisterProgramBlob(const unsigned char* data, std::size_t size) {
    std::uint32_t count = 0;
    if (!IsValid(data, size, &count)) {
        std::fprintf(stderr, "pm: the program's resources are damaged and were not loaded\n");
        return;
    }
    gBlob = data;
    gBlobSize = size;
    gCount = count;
}

const unsigned char* ProgramBlob(std::size_t* size) {
    if (size) *size = gBlobSize;
    return gBlob;
}

// Searches for the first entry not below (type, id), which is either the wanted one or proof that
// it is absent.
const unsigned char* Find(std::uint16_t type, std::uint16_t id, std::size_t* size) {
    if (size) *size = 0;
    std::uint32_t lo = 0, hi = gCount;
    while (lo < hi) {
        std::uint32_t mid = lo + (hi - lo) / 2;
        if (Less(EntryAt(mid), type, id)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // Every entry is smaller, or there are none; EntryAt(lo) would read past the table.
    if (lo == gCount) return nullptr;
    BlobEntry e = EntryAt(lo);
    if (e.type != type || e.id != id) return nullptr;
    if (size) *size = e.size;
    return gBlob + e.offset;
}

// A linear scan, because the entries are sorted by type and id, not by address.
bool IsResourceStart(const void* p) {
    for (std::uint32_t i = 0; i < gCount; ++i) {
        if (gBlob + EntryAt(i).offset == p) return true;
    }
    return false;
}

// Turns the Dos return codes into a WinGetLastError value. The result points into the blob, and
// size is 0 on failure.
PVOID LoadResource(HMODULE hmod, ULONG type, ULONG id, ULONG* size) {
    PVOID data = nullptr;
    *size = 0;
    if (DosGetResource(hmod, type, id, &data) != NO_ERROR ||
        DosQueryResourceSize(hmod, type, id, size) != NO_ERROR) {
        pm::win::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return nullptr;
    }
    return data;
}

}  // namespace pm::res

namespace {
APIRET Lookup(HMODULE hmod, ULONG idType, ULONG idName, const unsigned char** data, std::size_t* size) {
    *data = nullptr;
    *size = 0;
    // Only the program's own resources exist; there are no resource DLLs.
    if (hmod != NULLHANDLE) return ERROR_INVALID_HANDLE;
    // Find takes 16-bit numbers; without this test id 0x10001 would be cut to 1 and find the wrong
    // resource.
    if (idType > 0xffff || idName > 0xffff) return ERROR_RESOURCE_NOT_FOUND;
    *data = pm::res::Find(static_cast<std::uint16_t>(idType), static_cast<std::uint16_t>(idName), size);
    return *data ? NO_ERROR : ERROR_RESOURCE_NOT_FOUND;
}
}  // namespace

extern "C" {

APIRET APIENTRY DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb) {
    if (!ppb) return ERROR_INVALID_PARAMETER;
    *ppb = nullptr;
    const unsigned char* data;
    std::size_t size;
    APIRET rc = Lookup(hmod, idType, idName, &data, &size);
    // The blob is read-only; the resource is handed out in place.
    if (rc == NO_ERROR) *ppb = const_cast<unsigned char*>(data);
    return rc;
}

// Nothing is released, since resources are handed out in place; only the pointer is checked, so
// repeated calls also succeed.
APIRET APIENTRY DosFreeResource(PVOID pb) {
    return pb && pm::res::IsResourceStart(pb) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

APIRET APIENTRY DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb) {
    if (!pcb) return ERROR_INVALID_PARAMETER;
    *pcb = 0;
    const unsigned char* data;
    std::size_t size;
    APIRET rc = Lookup(hmod, idType, idName, &data, &size);
    if (rc == NO_ERROR) *pcb = static_cast<ULONG>(size);
    return rc;
}

}  // extern "C"
