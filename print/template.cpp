/* Building the print data: a template file with six address markers. */
#include <string.h>

#include "print/print.h"

#define MARKER "aaa"
#define TEMPLATE_MEMORY (PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE)

/* The print data starts behind the template and may outgrow it by six
   lines with every character escaped, less the markers it replaces. */
static_assert(TEMPLATE_EXTRA >= TEMPLATE_MARKERS * (2 * TEMPLATE_LINE_MAX - TEMPLATE_MARKER_LENGTH),
              "the block has no room for six escaped lines");
/* The block of the largest template still has a size a ULONG holds. */
static_assert(2 * (unsigned long long)TEMPLATE_MAX_SIZE + TEMPLATE_EXTRA <= 0xFFFFFFFFULL,
              "the largest block's size wraps around");
static_assert(sizeof MARKER - 1 == TEMPLATE_MARKER_LENGTH, "the marker and its length disagree");

PCSZ TemplateErrorText(TEMPLATEERROR error) {
    switch (error) {
        case TEMPLATE_OPEN_FAILED:
            return "Error on File Open";
        case TEMPLATE_INQUIRY_FAILED:
            return "Error on File Inquiry";
        case TEMPLATE_NO_MEMORY:
            return "Unable to allocate memory";
        case TEMPLATE_READ_FAILED:
            return "Unable to read file";
        case TEMPLATE_TOO_FEW_MARKERS:
            return "Could not find 6 address markers";
        default:
            return "";
    }
}

/* The whole file into the block; a short read would leave part of the
   template unread, so it is refused. */
static TEMPLATEERROR ReadTemplate(HFILE hf, PVOID* block, PULONG size) {
    FILESTATUS3 info;
    ULONG got;

    if (DosQueryFileInfo(hf, FIL_STANDARD, &info, sizeof info) != NO_ERROR) return TEMPLATE_INQUIRY_FAILED;
    *size = info.cbFile;
    /* The block's size must not wrap around. */
    if (*size > TEMPLATE_MAX_SIZE ||
        DosAllocMem(block, 2 * *size + TEMPLATE_EXTRA, TEMPLATE_MEMORY) != NO_ERROR) {
        *block = NULL;
        return TEMPLATE_NO_MEMORY;
    }
    if (DosRead(hf, *block, *size, &got) != NO_ERROR || got != *size) {
        DosFreeMem(*block);
        *block = NULL;
        return TEMPLATE_READ_FAILED;
    }
    return TEMPLATE_OK;
}

TEMPLATEERROR LoadTemplate(PCSZ path, PVOID* block, PULONG size) {
    HFILE hf;
    ULONG action;
    TEMPLATEERROR error;

    *block = NULL;
    if (DosOpen(path, &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR)
        return TEMPLATE_OPEN_FAILED;
    error = ReadTemplate(hf, block, size);
    DosClose(hf);
    return error;
}

ULONG NextTemplateMarker(PCSZ data, ULONG size, PULONG scan) {
    const CHAR* p;
    ULONG at;

    if (*scan < size) {
        p = (const CHAR*)memmem(data + *scan, size - *scan, MARKER, TEMPLATE_MARKER_LENGTH);
        if (p != NULL) {
            at = (ULONG)(p - data);
            /* The byte behind a marker never starts the next one. */
            *scan = at + TEMPLATE_MARKER_LENGTH + 1;
            return at;
        }
    }
    *scan = size;
    return size;
}

/* The line's printed characters at out, each one PostScript treats
   specially inside a string with a backslash in front when escaping;
   returns the bytes written, at most 2 x TEMPLATE_LINE_MAX. */
static ULONG PutLine(PCHAR out, PCSZ line, BOOL escape) {
    ULONG n = line == NULL ? 0 : (ULONG)strnlen(line, TEMPLATE_LINE_MAX);
    ULONG w = 0;

    if (n == 0) return 0;
    if (!escape) {
        memcpy(out, line, n);
        return n;
    }
    for (ULONG i = 0; i < n; i++) {
        CHAR c = line[i];
        if (c == '(' || c == ')' || c == '\\') out[w++] = '\\';
        out[w++] = c;
    }
    return w;
}

TEMPLATEERROR SubstituteMarkers(PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript) {
    PCSZ t = *data;
    ULONG size = *length;
    ULONG markers[TEMPLATE_MARKERS];
    ULONG scan = 0;
    ULONG pending = 0;
    PCHAR out = *data + size;

    /* All six first, so that a template with fewer is left as it was. */
    for (ULONG k = 0; k < TEMPLATE_MARKERS; k++) {
        markers[k] = NextTemplateMarker(t, size, &scan);
        if (markers[k] == size) return TEMPLATE_TOO_FEW_MARKERS;
    }
    for (ULONG k = 0; k < TEMPLATE_MARKERS; k++) {
        memcpy(out, t + pending, markers[k] - pending);
        out += markers[k] - pending;
        out += PutLine(out, lines[k], *postScript);
        pending = markers[k] + TEMPLATE_MARKER_LENGTH;
    }
    memcpy(out, t + pending, size - pending);
    out += size - pending;
    *data += size;
    *length = (ULONG)(out - *data);
    return TEMPLATE_OK;
}

TEMPLATEERROR PreparePrintData(PCSZ path, PVOID* block, PCHAR* data, PULONG length, PSZ* lines,
                               PBOOL postScript) {
    TEMPLATEERROR error = LoadTemplate(path, block, length);
    if (error != TEMPLATE_OK) return error;
    *data = (PCHAR)*block;
    return SubstituteMarkers(data, length, lines, postScript);
}
