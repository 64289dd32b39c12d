// Binary formats of the program's resources: what tools/rc writes and what
// the platform's resource services and controls read. Shared by both sides.
//
// All multi-byte numbers are little-endian and packed (no padding). Texts
// are in code page 850, which every format's codepage field names.
//
// The blob. The resource compiler writes all resources of a program into one
// blob, which the build links into the program:
//   "QRES" (4 bytes), ULONG version (1), ULONG count,
//   count entries { USHORT type; USHORT id; ULONG offset; ULONG size; }
//   sorted by (type, id), then the resource data; offsets count from the
//   start of the blob, and each resource starts at a multiple of 4.
//
// RT_DIALOG: DLGTEMPLATE / DLGTITEM as declared in os2.h (packed to 2).
//   The header: type 0, codepage 850, offadlgti 14, fsTemplateStatus 0,
//   iItemFocus 0xffff (no item named), coffPresParams 0; fsItemStatus 0.
//   Items follow in depth-first template order; cChildren counts an item's
//   direct and indirect children that follow it. A built-in class has
//   cchClassName 0 and offClassName = low half of its WC_ value; a program
//   class has its name (cchClassName bytes, NUL-terminated) at offClassName.
//   Text at offText (cchText bytes, NUL-terminated; cchText 0 and offText
//   0xffff for none). cchText and cchClassName do not count the NUL; an
//   empty text has cchText 0 and an offText that points at a NUL.
//   Control data at offCtlData: a USHORT cb (the whole datum's size, cb
//   included) followed by the datum's remaining bytes, so the datum is the
//   struct itself (FRAMECDATA, ENTRYFDATA, ...) with the layout and size of
//   os2.h's declaration (FRAMECDATA: cb 12, flCreateFlags at offset 4).
//   Presentation parameters at offPresParams: a PRESPARAMS (ULONG cb of the
//   PARAMs that follow, then PARAMs { ULONG id; ULONG cb; bytes }).
//   0xffff: none. Control data and presentation parameters start at
//   multiples of 4 from the template's start.
//   x, y, cx, cy are in dialog units. A static text "#123" or a text whose
//   first byte is 0xff followed by a USHORT names resource 123.
//
// RT_MENU: a menu template
//   USHORT cb (the whole template, cb included), USHORT version (0),
//   USHORT codepage, USHORT cItems, then cItems items:
//     USHORT afStyle; USHORT afAttribute; USHORT id;
//     if afStyle has MIS_TEXT (or is 0 and not a separator): the text, NUL-terminated
//       (a "~" marks the mnemonic; "\t" separates the key text);
//     if afStyle has MIS_SUBMENU: a nested menu template follows.
//
// RT_ACCELTABLE: ACCELTABLE as declared in os2.h (USHORT cAccel, USHORT
//   codepage, then cAccel ACCEL { fs, key, cmd }).
//
// RT_STRING: strings come in bundles of 16; string id n is in bundle
//   n / 16 + 1 (the resource id), at position n % 16. A bundle is
//   USHORT codepage, then 16 entries { BYTE len; len bytes }, len counting
//   the terminating NUL (len 0: no string at this position).
//
// RT_HELPTABLE: entries { USHORT idAppWindow; USHORT idSubTable;
//   USHORT idExtPanel; }, ended by an entry whose idAppWindow is 0.
// RT_HELPSUBTABLE: USHORT cWords (words per item, 2 here), then items of
//   cWords USHORTs { id; panel; ... }, ended by an item whose id is 0.
//
// RT_POINTER (icons and pointers): USHORT cImages, then cImages images.
// RT_BITMAP: one image.
//   An image: USHORT cx; USHORT cy; USHORT cBitCount (1, 4 or 8);
//   USHORT cPalette (entries, at most 1 << cBitCount);
//   cPalette entries { BYTE r, g, b; };
//   cx * cy BYTEs of palette indices, the TOP row first;
//   for RT_POINTER images only: cx * cy BYTEs of mask, 1 opaque, 0 transparent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pm::res {

constexpr char kBlobMagic[4] = {'Q', 'R', 'E', 'S'};
constexpr std::uint32_t kBlobVersion = 1;

#pragma pack(push, 1)
struct BlobHeader {
    char magic[4];
    std::uint32_t version;
    std::uint32_t count;
};
struct BlobEntry {
    std::uint16_t type;
    std::uint16_t id;
    std::uint32_t offset;
    std::uint32_t size;
};
struct ImageHeader {
    std::uint16_t cx;
    std::uint16_t cy;
    std::uint16_t cBitCount;
    std::uint16_t cPalette;
};
#pragma pack(pop)

// The program's own resources (HMODULE NULLHANDLE). The generated resource
// source registers its blob at static initialisation.
void RegisterProgramBlob(const unsigned char* data, std::size_t size);

// The blob registered last (nullptr when none). Tests put a blob of their
// own in place with RegisterProgramBlob and restore this one afterwards.
const unsigned char* ProgramBlob(std::size_t* size);

// A resource of the program's blob, or nullptr/0 when it has none.
const unsigned char* Find(std::uint16_t type, std::uint16_t id, std::size_t* size);

// Is p the first byte of one of the blob's resources (DosFreeResource)?
bool IsResourceStart(const void* p);

}  // namespace pm::res
