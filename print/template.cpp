/* Building the print data: a template file with six address markers. */
#include <string.h>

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
    ULONG pending = 0;
    ULONG scan = 0;
    ULONG count = 0;
    ULONG at;

    while (count < TEMPLATE_MARKERS && (at = NextTemplateMarker(base, size, &scan)) < size) {
        memcpy(out, base + pending, at - pending);
        out += at - pending;
        pending = at + TEMPLATE_MARKER_LENGTH;
        out += PutLine(out, lines[count], postScript);
        count++;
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
