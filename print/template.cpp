/* Building the print data: a template file with six address markers. */
#include <stdint.h>
#include <string.h>
#if defined(__SSE2__) && !defined(QUILPOST_PORTABLE_SCAN)
#include <immintrin.h>
#endif

#include "common/errorbox.h"
#include "print/print.h"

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
#if defined(__SSE2__) && !defined(QUILPOST_PORTABLE_SCAN)
#define HAVE_AVX2_SCAN 1
/* With AVX2 (most x86-64 since 2013) a block is two loads; chosen at run time. */
__attribute__((target("avx2"))) static uint64_t MarkerByteMaskAvx2(const unsigned char* p) {
    const __m256i a = _mm256_set1_epi8(MARKER_BYTE);
    uint64_t lo = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)p), a));
    uint64_t hi =
        (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(p + 32)), a));
    return lo | hi << 32;
}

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

/* Copies the template from `from` on to *out until a marker starts, and
   returns where it starts (or end, having copied up to end); end + 2 must not
   pass size. Scanning and copying in one pass reads the template once. */
template <uint64_t (*Mask)(const unsigned char*)>
static inline __attribute__((always_inline)) ULONG CopyToMarkerWith(const unsigned char* base, ULONG from,
                                                                    ULONG end, ULONG size, PCHAR* out) {
    ULONG i = from;
    uint64_t m, next, starts;
    ULONG at;

    /* The whole block and the two bytes behind it lie before end + 2. */
    while (size - i >= SCAN_BLOCK + 2 && i < end) {
        m = Mask(base + i);
        next = (uint64_t)(base[i + SCAN_BLOCK] == MARKER_BYTE) |
               (uint64_t)(base[i + SCAN_BLOCK + 1] == MARKER_BYTE) << 1;
        starts = m & (m >> 1 | next << 63) & (m >> 2 | next << 62);
        if (starts != 0) {
            at = i + (ULONG)__builtin_ctzll(starts);
            memcpy(*out, base + i, at - i);
            *out += at - i;
            return at;
        }
        memcpy(*out, base + i, SCAN_BLOCK);
        *out += SCAN_BLOCK;
        i += SCAN_BLOCK;
    }
    for (; i < end; i++) {
        if (base[i] == MARKER_BYTE && base[i + 1] == MARKER_BYTE && base[i + 2] == MARKER_BYTE) return i;
        *(*out)++ = (CHAR)base[i];
    }
    return end;
}

#if defined(HAVE_AVX2_SCAN)
__attribute__((target("avx2"))) static ULONG CopyToMarkerAvx2(const unsigned char* base, ULONG from,
                                                              ULONG end, ULONG size, PCHAR* out) {
    return CopyToMarkerWith<MarkerByteMaskAvx2>(base, from, end, size, out);
}
#endif

static ULONG CopyToMarker(const unsigned char* base, ULONG from, ULONG end, ULONG size, PCHAR* out) {
#if defined(HAVE_AVX2_SCAN)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return CopyToMarkerAvx2(base, from, end, size, out);
#endif
    return CopyToMarkerWith<MarkerByteMask>(base, from, end, size, out);
}

ULONG NextTemplateMarker(PCSZ data, ULONG size, PULONG scan) {
    const CHAR* p;
    ULONG at;

    /* A marker starts only where all three of its bytes fit. */
    while (size >= TEMPLATE_MARKER_LENGTH && *scan < size - 2) {
        p = (const CHAR*)memchr(data + *scan, MARKER_BYTE, size - 2 - *scan);
        if (p == NULL) break;
        at = (ULONG)(p - data);
        if (p[1] == MARKER_BYTE && p[2] == MARKER_BYTE) {
            /* The byte behind a marker never starts the next one. */
            *scan = at + TEMPLATE_MARKER_LENGTH + 1;
            return at;
        }
        *scan = at + 1;
    }
    *scan = size;
    return size;
}

BOOL SubstituteMarkers(PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    PCHAR base = *data;
    ULONG size = *length;
    PCHAR out = base + size;
    ULONG pending = 0; /* the template is copied up to here */
    ULONG count = 0;
    ULONG limit = size >= TEMPLATE_MARKER_LENGTH ? size - 2 : 0; /* a marker starts only where it fits */
    ULONG at;

    while (count < TEMPLATE_MARKERS && pending < limit) {
        at = CopyToMarker((const unsigned char*)base, pending, limit, size, &out);
        pending = at;
        if (at == limit) break;
        out += PutLine(out, lines[count], postScript);
        count++;
        pending = at + TEMPLATE_MARKER_LENGTH;
        /* The byte behind a marker never starts the next one. */
        if (pending < size) *out++ = base[pending++];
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
