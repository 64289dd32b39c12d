/* Building the print data: a template file with six address markers. */
#include <stdint.h>
#include <string.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/errorbox.h"
#include "print/print.h"
#include "print/template_testing.h"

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

namespace {

/* The template is copied a block of 64 bytes at a time, in groups of four
   blocks whose stores fall on block boundaries of the print data. Every
   marker holds a pair "aa" that starts at an even offset of its group, so a
   group without such a pair is copied on at once; the rare group with one
   is scanned byte for byte, 62 starts a block, since a block of 64 shows
   every marker that starts in its first 62 bytes. */
constexpr ULONG kBlock = 64;
constexpr ULONG kGroup = 4 * kBlock;
constexpr ULONG kStep = kBlock - (TEMPLATE_MARKER_LENGTH - 1);
/* Room for a line with every character escaped, in whole blocks. */
constexpr ULONG kLineRoom = 2 * kBlock;

/* Bit k is set where a marker starts at byte k, given bit k set where byte
   k is the marker byte; bits 62 and 63 stay clear. */
inline uint64_t MarkerStarts(uint64_t m) {
    return m & m >> 1 & m >> 2;
}

/* Bits 0 to n - 1. */
inline uint64_t Below(ULONG n) {
    return n >= 64 ? ~0ULL : (1ULL << n) - 1;
}

/* A backslash goes in front of each character PostScript treats specially
   inside a string. */
ULONG EscapeBytes(PCHAR out, PCSZ line, ULONG n) {
    ULONG w = 0;
    for (ULONG i = 0; i < n; i++) {
        CHAR c = line[i];
        out[w] = '\\';
        w += c == '(' || c == ')' || c == '\\';
        out[w++] = c;
    }
    return w;
}

/* Eight bytes at a time in plain integers. */
struct PortableScan {
    struct Block {
        uint64_t w[kBlock / 8];
    };
    static Block Load(const void* p) {
        Block b;
        memcpy(&b, p, sizeof b);
        return b;
    }
    static void Store(void* out, const Block& b) { memcpy(out, &b, sizeof b); }
    /* The high bit of each byte of a word is set exactly where the byte is
       the marker byte (no carries between bytes). */
    static uint64_t Mask(const Block& b) {
        const uint64_t ones7 = 0x7F7F7F7F7F7F7F7FULL;
        uint64_t mask = 0;
        for (ULONG i = 0; i < kBlock / 8; i++) {
            uint64_t x = b.w[i] ^ (0x0101010101010101ULL * (unsigned char)MARKER_BYTE);
            uint64_t hits = ~(((x & ones7) + ones7) | x | ones7);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            hits = __builtin_bswap64(hits);
#endif
            /* The eight high bits, gathered into the low byte in address order. */
            mask |= (((hits >> 7) * 0x0102040810204080ULL) >> 56) << (8 * i);
        }
        return mask;
    }
    /* A 16-bit lane is 0 exactly where the word is "aa"; a borrow out of a
       lane comes only from a lane that is 0, so any such lane is seen. */
    static bool AnyPairs(const Block& b0, const Block& b1, const Block& b2, const Block& b3) {
        const uint64_t pairs = 0x0001000100010001ULL * ((unsigned char)MARKER_BYTE * 0x0101U);
        const uint64_t low = 0x0001000100010001ULL, high = 0x8000800080008000ULL;
        uint64_t any = 0;
        const Block* group[] = {&b0, &b1, &b2, &b3};
        for (const Block* b : group)
            for (uint64_t w : b->w) {
                uint64_t x = w ^ pairs;
                any |= (x - low) & ~x & high;
            }
        return any != 0;
    }
    /* Where in a group the scan for its markers may start; 0 looks at all of it. */
    static ULONG FirstPair(const void*) {
        return 0;
    }
    static ULONG PutLine(PCHAR out, PCSZ line, bool escape) {
        ULONG n = line == NULL ? 0 : (ULONG)strnlen(line, TEMPLATE_LINE_MAX);
        if (escape) return EscapeBytes(out, line, n);
        memcpy(out, line, n);
        return n;
    }
};

#if defined(__x86_64__)
/* SSE2: every x86-64 has it. */
struct Sse2Scan : PortableScan {
    struct Block {
        __m128i v[4];
    };
    static Block Load(const void* p) {
        const __m128i* q = (const __m128i*)p;
        return {{_mm_loadu_si128(q), _mm_loadu_si128(q + 1), _mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)}};
    }
    static void Store(void* out, const Block& b) {
        __m128i* q = (__m128i*)out;
        _mm_storeu_si128(q, b.v[0]);
        _mm_storeu_si128(q + 1, b.v[1]);
        _mm_storeu_si128(q + 2, b.v[2]);
        _mm_storeu_si128(q + 3, b.v[3]);
    }
    static uint64_t Mask(const Block& b) {
        const __m128i a = _mm_set1_epi8(MARKER_BYTE);
        return (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(b.v[0], a)) |
               (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(b.v[1], a)) << 16 |
               (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(b.v[2], a)) << 32 |
               (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(b.v[3], a)) << 48;
    }
    static __m128i Pairs(const Block& b) {
        const __m128i aa = _mm_set1_epi8(MARKER_BYTE);
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(b.v[0], aa), _mm_cmpeq_epi16(b.v[1], aa)),
                            _mm_or_si128(_mm_cmpeq_epi16(b.v[2], aa), _mm_cmpeq_epi16(b.v[3], aa)));
    }
    static bool AnyPairs(const Block& b0, const Block& b1, const Block& b2, const Block& b3) {
        return _mm_movemask_epi8(
                   _mm_or_si128(_mm_or_si128(Pairs(b0), Pairs(b1)), _mm_or_si128(Pairs(b2), Pairs(b3)))) != 0;
    }
};

#define AVX2_CODE __attribute__((target("avx2")))
/* AVX2 (most x86-64 since 2013): a block is two registers. */
struct Avx2Scan : PortableScan {
    struct Block {
        __m256i lo, hi;
    };
    AVX2_CODE static Block Load(const void* p) {
        return {_mm256_loadu_si256((const __m256i*)p), _mm256_loadu_si256((const __m256i*)p + 1)};
    }
    AVX2_CODE static void Store(void* out, const Block& b) {
        _mm256_storeu_si256((__m256i*)out, b.lo);
        _mm256_storeu_si256((__m256i*)out + 1, b.hi);
    }
    AVX2_CODE static uint64_t Mask(const Block& b) {
        const __m256i a = _mm256_set1_epi8(MARKER_BYTE);
        return (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(b.lo, a)) |
               (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(b.hi, a)) << 32;
    }
    AVX2_CODE static __m256i Pairs(const Block& b) {
        const __m256i aa = _mm256_set1_epi8(MARKER_BYTE);
        return _mm256_or_si256(_mm256_cmpeq_epi16(b.lo, aa), _mm256_cmpeq_epi16(b.hi, aa));
    }
    AVX2_CODE static bool AnyPairs(const Block& b0, const Block& b1, const Block& b2, const Block& b3) {
        __m256i any =
            _mm256_or_si256(_mm256_or_si256(Pairs(b0), Pairs(b1)), _mm256_or_si256(Pairs(b2), Pairs(b3)));
        return !_mm256_testz_si256(any, any);
    }
};

#define AVX512_CODE __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,popcnt")))
/* AVX-512: a block is one register and its compare gives the mask itself.
   A line is one register, escaped in 16-bit lanes and squeezed together
   with VBMI2's byte compress. */
struct Avx512Scan {
    /* In a structure, as AVX2's blocks are, so that no function that is
       compiled without AVX-512 ever passes the vector itself. */
    struct Block {
        __m512i v;
    };
    AVX512_CODE static Block Load(const void* p) { return {_mm512_loadu_si512(p)}; }
    AVX512_CODE static void Store(void* out, const Block& b) { _mm512_storeu_si512(out, b.v); }
    AVX512_CODE static uint64_t Mask(const Block& b) {
        return _mm512_cmpeq_epi8_mask(b.v, _mm512_set1_epi8(MARKER_BYTE));
    }
    AVX512_CODE static bool AnyPairs(const Block& b0, const Block& b1, const Block& b2, const Block& b3) {
        const __m512i aa = _mm512_set1_epi8(MARKER_BYTE);
        __mmask32 none = _mm512_cmpneq_epi16_mask(b0.v, aa);
        none = _mm512_mask_cmpneq_epi16_mask(none, b1.v, aa);
        none = _mm512_mask_cmpneq_epi16_mask(none, b2.v, aa);
        none = _mm512_mask_cmpneq_epi16_mask(none, b3.v, aa);
        return !_kortestc_mask32_u8(none, none);
    }

    /* The offset of the group's first pair "aa" at an even offset: no
       marker of the group starts more than a byte before it. */
    AVX512_CODE static ULONG FirstPair(const void* group) {
        const __m512i aa = _mm512_set1_epi8(MARKER_BYTE);
        const __m512i* g = (const __m512i*)group;
        uint64_t lo = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(g), aa) |
                      (uint64_t)_mm512_cmpeq_epi16_mask(_mm512_loadu_si512(g + 1), aa) << 32;
        if (lo != 0) return 2 * (ULONG)__builtin_ctzll(lo);
        uint64_t hi = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(g + 2), aa) |
                      (uint64_t)_mm512_cmpeq_epi16_mask(_mm512_loadu_si512(g + 3), aa) << 32;
        return hi != 0 ? 2 * kBlock + 2 * (ULONG)__builtin_ctzll(hi) : 0;
    }

    /* The line's first 64 bytes as far as they lie in its page, and on into
       the next page only while no NUL has come, so the read never faults;
       the bytes behind the NUL are not used, and the address checker is
       told not to look at them. */
    __attribute__((no_sanitize("address"))) AVX512_CODE static __m512i LoadLine(PCSZ line) {
        ULONG inPage = 4096 - (ULONG)((uintptr_t)line & 4095);
        if (__builtin_expect(inPage >= kBlock, 1)) return _mm512_loadu_si512(line);
        uint64_t first = Below(inPage);
        __m512i c = _mm512_maskz_loadu_epi8(first, line);
        if (__builtin_expect(inPage < TEMPLATE_LINE_MAX, 0) && (_mm512_testn_epi8_mask(c, c) & first) == 0)
            c = _mm512_mask_loadu_epi8(c, ~first, line);
        return c;
    }
    /* The first n bytes of v, in one or two halves: a short line is one
       32-byte store. */
    AVX512_CODE static void StoreUpTo64(PCHAR out, __m512i v, ULONG n) {
        _mm256_storeu_si256((__m256i*)out, _mm512_castsi512_si256(v));
        if (n > 32) _mm256_storeu_si256((__m256i*)out + 1, _mm512_extracti64x4_epi64(v, 1));
    }
    /* Up to 32 characters, the `valid` ones of `half`, one to a 16-bit
       lane: a special one becomes a backslash with itself behind it, any
       other has an empty byte behind it, and squeezing out the empty bytes
       leaves the print data. "(" and ")" differ only in their lowest bit. */
    AVX512_CODE static ULONG Escape32(PCHAR out, __m256i half, __mmask32 valid) {
        __m512i w = _mm512_maskz_cvtepu8_epi16(valid, half);
        __mmask32 special =
            _mm512_cmpeq_epi16_mask(_mm512_and_si512(w, _mm512_set1_epi16(0xFE)), _mm512_set1_epi16('(')) |
            _mm512_cmpeq_epi16_mask(w, _mm512_set1_epi16('\\'));
        w = _mm512_mask_add_epi16(w, special, _mm512_slli_epi16(w, 8), _mm512_set1_epi16('\\'));
        __mmask64 keep = _mm512_test_epi8_mask(w, w);
        ULONG n = (ULONG)__builtin_popcountll(keep);
        StoreUpTo64(out, _mm512_maskz_compress_epi8(keep, w), n);
        return n;
    }
    /* The line in one register, as much of it as is printed; its print
       data is written a whole block at a time. */
    AVX512_CODE static ULONG PutLine(PCHAR out, PCSZ line, bool escape) {
        if (__builtin_expect(line == NULL, 0)) return 0;
        __m512i c = LoadLine(line);
        /* The bits below the first NUL, or below the 51st character. */
        uint64_t valid = _blsmsk_u64(_mm512_testn_epi8_mask(c, c) | 1ULL << TEMPLATE_LINE_MAX) >> 1;
        if (!escape) {
            c = _mm512_maskz_mov_epi8(valid, c);
            ULONG n = (ULONG)__builtin_popcountll(valid);
            StoreUpTo64(out, c, n);
            return n;
        }
        ULONG w = Escape32(out, _mm512_castsi512_si256(c), (__mmask32)valid);
        if (valid >> 32) w += Escape32(out + w, _mm512_extracti64x4_epi64(c, 1), (__mmask32)(valid >> 32));
        return w;
    }
};
#endif

/* One substitution. Blocks are read and written whole: the last ones read
   on into the print data behind the template, whose bytes the scan leaves
   out, and the writes reach at most a group past where the print data has
   got to, which the template block's room behind the print data holds. A
   byte written there is written again before the print data gets that far. */
template <class Scan>
class MarkerScan {
public:
    MarkerScan(PCHAR base, ULONG size, PSZ* lines, bool escape)
        : t((const unsigned char*)base),
          size(size),
          limit(size >= TEMPLATE_MARKER_LENGTH ? size - 2 : 0),
          lines(lines),
          escape(escape),
          shift(size) {}

    /* The print data's length, or false with fewer than six markers. */
    bool Run(PULONG printed) {
        ULONG i = 0;
        for (;;) {
            ULONG head = (ULONG)(-(uintptr_t)Place(i) & (kBlock - 1));
            if (i >= limit) return ScanBytes(i, limit) && Finish(printed);
            ULONG to = i + head;
            placed = i;
            if (head != 0) {
                /* Most often no marker starts there: one block, and the
                   group after it looks at the head's last byte. */
                typename Scan::Block b = Scan::Load(t + i);
                Scan::Store(Place(i), b);
                if ((MarkerStarts(Scan::Mask(b)) & Below(head - 1)) == 0) {
                    i = placed = to;
                    continue;
                }
            } else {
                i = Stream(i);
                placed = i;
                if (i >= limit) continue;
                to = placed = i + kGroup; /* the group is in place; a marker may be in it */
                if (ScanBytes(i + Scan::FirstPair(t + i), to)) return Finish(printed);
                i = placed;
                continue;
            }
            if (ScanBytes(i, to)) return Finish(printed);
            i = placed;
        }
    }

private:
    PCHAR Place(ULONG x) const { return (PCHAR)t + x + shift; }

    /* Whole groups to their place while none holds a pair "aa"; returns
       where the first one that does starts, or a place past the template. */
    ULONG Stream(ULONG i) const {
        PCHAR out = Place(i) - i;
        for (; i < limit; i += kGroup) {
            typename Scan::Block b0 = Scan::Load(t + i), b1 = Scan::Load(t + i + kBlock),
                                 b2 = Scan::Load(t + i + 2 * kBlock), b3 = Scan::Load(t + i + 3 * kBlock);
            Scan::Store(out + i, b0);
            Scan::Store(out + i + kBlock, b1);
            Scan::Store(out + i + 2 * kBlock, b2);
            Scan::Store(out + i + 3 * kBlock, b3);
            if (Scan::AnyPairs(b0, b1, b2, b3)) break;
        }
        return i;
    }

    /* The markers that start from - 1 to to - 1, byte for byte (one before,
       as a group's pairs show a marker that starts one byte before it); then
       the template up to `to` in place. True after the sixth marker. */
    bool ScanBytes(ULONG from, ULONG to) {
        ULONG x = from > scanFrom ? from - 1 : scanFrom;
        ULONG end = to < limit ? to : limit;
        for (; x < end; x += kStep) {
            for (uint64_t s = MarkerStarts(Scan::Mask(Scan::Load(t + x))) & Below(end - x); s != 0;
                 s &= s - 1) {
                ULONG q = x + (ULONG)__builtin_ctzll(s);
                if (q < scanFrom) continue; /* in a marker, or just behind one */
                if (__builtin_expect(placed < q, 1)) Copy(placed, q);
                Marker(q);
                if (count == TEMPLATE_MARKERS) return true;
            }
        }
        if (placed < to) {
            Copy(placed, to);
            placed = to;
        }
        return false;
    }

    /* Template bytes from..to - 1 to their place, a whole block at a time;
       the few bytes between two markers as one small piece. */
    void Copy(ULONG from, ULONG to) {
        if (__builtin_expect(to - from <= 16, 1)) {
            /* In a short template the piece read and the piece written
               may overlap: read it whole before writing it. */
            char piece[16];
            memcpy(piece, t + from, sizeof piece);
            memcpy(Place(from), piece, sizeof piece);
            return;
        }
        for (ULONG x = from; x < to; x += kBlock) Scan::Store(Place(x), Scan::Load(t + x));
    }

    void Marker(ULONG q) {
        shift += (intptr_t)Scan::PutLine(Place(q), lines[count], escape) - (intptr_t)TEMPLATE_MARKER_LENGTH;
        count++;
        placed = q + TEMPLATE_MARKER_LENGTH;
        scanFrom = placed + 1; /* the byte behind a marker never starts the next one */
    }

    bool Finish(PULONG printed) {
        ULONG rest = size - placed;
        if (rest <= kLineRoom)
            Copy(placed, size);
        else
            memcpy(Place(placed), t + placed, rest);
        *printed = (ULONG)(Place(size) - ((PCHAR)t + size));
        return true;
    }

    const unsigned char* t; /* the template */
    ULONG size;
    ULONG limit; /* a marker starts only below it */
    PSZ* lines;
    bool escape;        /* for PostScript */
    intptr_t shift;     /* the print data byte for template byte x goes to t + x + shift */
    ULONG placed = 0;   /* the template bytes before it are in place */
    ULONG scanFrom = 0; /* no marker starts before it */
    ULONG count = 0;
};

template <class Scan>
BOOL SubstituteWith(PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    MarkerScan<Scan> scan(*data, *length, lines, *postScript);
    ULONG printed;
    if (!scan.Run(&printed)) {
        ErrorBox("Could not find 6 address markers");
        return FALSE;
    }
    *data += *length;
    *length = printed;
    return TRUE;
}

/* Each path is one function with the whole substitution inlined into it, so
   that its instructions are used throughout. */
#define SUBSTITUTE_ARGS PCHAR *data, PULONG length, PSZ *lines, PBOOL postScript
__attribute__((flatten)) BOOL SubstitutePortable(SUBSTITUTE_ARGS) {
    return SubstituteWith<PortableScan>(data, length, lines, postScript);
}
#if defined(__x86_64__)
__attribute__((flatten)) BOOL SubstituteSse2(SUBSTITUTE_ARGS) {
    return SubstituteWith<Sse2Scan>(data, length, lines, postScript);
}
AVX2_CODE __attribute__((flatten)) BOOL SubstituteAvx2(SUBSTITUTE_ARGS) {
    return SubstituteWith<Avx2Scan>(data, length, lines, postScript);
}
AVX512_CODE __attribute__((flatten)) BOOL SubstituteAvx512(SUBSTITUTE_ARGS) {
    return SubstituteWith<Avx512Scan>(data, length, lines, postScript);
}
#endif

using Substitution = BOOL (*)(SUBSTITUTE_ARGS);

Substitution On(ScanPath path) {
    switch (path) {
#if defined(__x86_64__)
        case ScanPath::Sse2:
            return SubstituteSse2;
        case ScanPath::Avx2:
            return SubstituteAvx2;
        case ScanPath::Avx512:
            return SubstituteAvx512;
#endif
        default:
            return SubstitutePortable;
    }
}

}  // namespace

const char* ScanPathName(ScanPath path) {
    switch (path) {
        case ScanPath::Sse2:
            return "SSE2";
        case ScanPath::Avx2:
            return "AVX2";
        case ScanPath::Avx512:
            return "AVX-512";
        default:
            return "portable";
    }
}

bool ScanPathSupported(ScanPath path) {
    switch (path) {
        case ScanPath::Portable:
            return true;
#if defined(__x86_64__)
        case ScanPath::Sse2:
            return true;
        case ScanPath::Avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
        case ScanPath::Avx512:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("popcnt");
#endif
        default:
            return false;
    }
}

ScanPath ChosenScanPath() {
    static const ScanPath chosen = [] {
        const ScanPath fastestFirst[] = {ScanPath::Avx512, ScanPath::Avx2, ScanPath::Sse2};
        for (ScanPath path : fastestFirst)
            if (ScanPathSupported(path)) return path;
        return ScanPath::Portable;
    }();
    return chosen;
}

BOOL SubstituteMarkersOn(ScanPath path, PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    return On(path)(data, length, lines, postScript);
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
    static const Substitution substitute = On(ChosenScanPath());
    return substitute(data, length, lines, postScript);
}

BOOL PreparePrintData(PCSZ path, PVOID* block, PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    if (!LoadTemplate(path, block, length)) return FALSE;
    *data = (PCHAR)*block;
    return SubstituteMarkers(data, length, lines, postScript);
}
