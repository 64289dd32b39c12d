/* Building the print data: a template file with six address markers. */
#include <stdint.h>
#include <string.h>
#if defined(__SSE2__) && !defined(QUILPOST_PORTABLE_SCAN)
#include <emmintrin.h>
#endif

#include "print/print.h"
#include "ui/errorbox.h"

#define MARKER_BYTE 'a'
#define TEMPLATE_MEMORY (PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE)

BOOL LoadTemplate(PCSZ path, PVOID* block, PULONG size) {
    HFILE hf;
    ULONG action;
    ULONG got;
    FILESTATUS3 info;

    *block = NULL;
    if (DosOpen(path, &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR) {
        ErrorBox("Error on File Open");
        return FALSE;
    }
    if (DosQueryFileInfo(hf, FIL_STANDARD, &info, sizeof info) != NO_ERROR) {
        ErrorBox("Error on File Inquiry");
        DosClose(hf);
        return FALSE;
    }
    *size = info.cbFile;
    /* The block's size must not wrap around. */
    if (*size > TEMPLATE_MAX_SIZE ||
        DosAllocMem(block, 2 * *size + TEMPLATE_EXTRA, TEMPLATE_MEMORY) != NO_ERROR) {
        *block = NULL;
        ErrorBox("Unable to allocate memory");
        DosClose(hf);
        return FALSE;
    }
    /* A short read would leave part of the template unread: refuse it. */
    if (DosRead(hf, *block, *size, &got) != NO_ERROR || got != *size) {
        ErrorBox("Unable to read file");
        DosClose(hf);
        DosFreeMem(*block);
        *block = NULL;
        return FALSE;
    }
    DosClose(hf);
    return TRUE;
}

static ULONG PutLine(PCHAR out, PCSZ line, PBOOL postScript) {
    ULONG n = 0;
    ULONG i;
    CHAR c;

    if (line == NULL) return 0;
    for (i = 0; i < TEMPLATE_LINE_MAX && line[i] != '\0'; i++) {
        c = line[i];
        if (*postScript && (c == '(' || c == ')' || c == '\\')) out[n++] = '\\';
        out[n++] = c;
    }
    return n;
}

/* The scan looks at 64 bytes at a time: bit k of a block's mask is set when
   byte k is the marker byte. */
#define SCAN_BLOCK 64
/* The data is scanned and copied in windows small enough to stay in the
   cache between the two, so a cold template is read from memory once. */
#define SCAN_WINDOW 16384

#if defined(__SSE2__) && !defined(QUILPOST_PORTABLE_SCAN)
static uint64_t MarkerByteMask(const unsigned char* p) {
    const __m128i a = _mm_set1_epi8(MARKER_BYTE);
    uint64_t m0 = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), a));
    uint64_t m1 = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 16)), a));
    uint64_t m2 = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 32)), a));
    uint64_t m3 = (uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 48)), a));
    return m0 | m1 << 16 | m2 << 32 | m3 << 48;
}
#else
/* Eight bytes at a time: the high bit of each byte of the result is set
   exactly where the byte is the marker byte (no carries between bytes). */
static uint64_t MarkerByteMask(const unsigned char* p) {
    const uint64_t ones7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t mask = 0;
    uint64_t w, x, hits;
    int i;

    for (i = 0; i < SCAN_BLOCK / 8; i++) {
        memcpy(&w, p + 8 * i, 8);
        x = w ^ (0x0101010101010101ULL * (unsigned char)MARKER_BYTE);
        hits = ~(((x & ones7) + ones7) | x | ones7);
        /* The eight high bits, gathered into the low byte in address order. */
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        hits = __builtin_bswap64(hits);
#endif
        mask |= (((hits >> 7) * 0x0102040810204080ULL) >> 56) << (8 * i);
    }
    return mask;
}
#endif

/* The first place in [from, end) where all three marker bytes stand, or end
   when there is none; end + 2 must not pass size. */
static ULONG FindMarker(const unsigned char* base, ULONG from, ULONG end, ULONG size) {
    ULONG i = from;
    uint64_t m, next, starts;

    while (i < end && size - i >= SCAN_BLOCK + 2) {
        m = MarkerByteMask(base + i);
        next = (uint64_t)(base[i + SCAN_BLOCK] == MARKER_BYTE) |
               (uint64_t)(base[i + SCAN_BLOCK + 1] == MARKER_BYTE) << 1;
        starts = m & (m >> 1 | next << 63) & (m >> 2 | next << 62);
        if (end - i < SCAN_BLOCK) starts &= (1ULL << (end - i)) - 1;
        if (starts != 0) return i + (ULONG)__builtin_ctzll(starts);
        i += SCAN_BLOCK;
    }
    for (; i < end; i++)
        if (base[i] == MARKER_BYTE && base[i + 1] == MARKER_BYTE && base[i + 2] == MARKER_BYTE) return i;
    return end;
}

BOOL SubstituteMarkers(PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    PCHAR base = *data;
    ULONG size = *length;
    PCHAR out = base + size;
    ULONG pending = 0;
    ULONG scan = 0;
    ULONG count = 0;
    ULONG limit = size >= TEMPLATE_MARKER_LENGTH ? size - 2 : 0; /* a marker starts only where it fits */
    ULONG window;
    ULONG at;

    while (count < TEMPLATE_MARKERS && scan < limit) {
        window = limit - scan < SCAN_WINDOW ? limit : scan + SCAN_WINDOW;
        at = FindMarker((const unsigned char*)base, scan, window, size);
        if (at == window) {
            /* No marker here: what is scanned is template text, copied while it is in the cache. */
            memcpy(out, base + pending, window - pending);
            out += window - pending;
            pending = scan = window;
            continue;
        }
        memcpy(out, base + pending, at - pending);
        out += at - pending;
        pending = at + TEMPLATE_MARKER_LENGTH;
        out += PutLine(out, lines[count], postScript);
        count++;
        /* The byte behind a marker never starts the next one. */
        scan = at + TEMPLATE_MARKER_LENGTH + 1;
    }
    if (count < TEMPLATE_MARKERS) {
        ErrorBox("Could not find 6 address markers");
        return FALSE;
    }
    memcpy(out, base + pending, size - pending);
    out += size - pending;
    *data = base + size;
    *length = (ULONG)(out - (base + size));
    return TRUE;
}

BOOL PreparePrintData(PCSZ path, PVOID* block, PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    if (!LoadTemplate(path, block, length)) return FALSE;
    *data = (PCHAR)*block;
    return SubstituteMarkers(data, length, lines, postScript);
}
