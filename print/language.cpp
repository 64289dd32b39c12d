/* What a template is written in, and the form its page is for. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "print/print.h"

#define ESC 0x1B

/* Where a line starting at pos ends: past its line feed, or at size. */
static ULONG LineEnd(PCSZ data, ULONG size, ULONG pos) {
    const char* lf = (const char*)memchr(data + pos, '\n', size - pos);
    return lf ? (ULONG)(lf - data) + 1 : size;
}

static BOOL StartsWith(PCSZ data, ULONG size, ULONG pos, PCSZ text) {
    ULONG n = (ULONG)strlen(text);
    return size - pos >= n && memcmp(data + pos, text, n) == 0;
}

/* The language a PJL "ENTER LANGUAGE" line names, or unknown. */
static TEMPLATELANGUAGE EnteredLanguage(PCSZ line, ULONG length) {
    CHAR upper[128];
    ULONG i, n = 0;
    for (i = 0; i < length && n + 1 < sizeof upper; i++)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
            upper[n++] = (CHAR)((line[i] >= 'a' && line[i] <= 'z') ? line[i] - 'a' + 'A' : line[i]);
    upper[n] = '\0';
    if (strncmp(upper, "@PJLENTERLANGUAGE=", 18) != 0) return TEMPLATE_LANGUAGE_UNKNOWN;
    if (strncmp(upper + 18, "POSTSCRIPT", 10) == 0) return TEMPLATE_LANGUAGE_POSTSCRIPT;
    if (strncmp(upper + 18, "PCL", 3) == 0) return TEMPLATE_LANGUAGE_PCL;
    return TEMPLATE_LANGUAGE_UNKNOWN;
}

TEMPLATELANGUAGE TemplateLanguage(PCSZ data, ULONG size) {
    ULONG pos = 0;
    TEMPLATELANGUAGE entered = TEMPLATE_LANGUAGE_UNKNOWN;

    /* A PJL job header: the universal exit, then "@PJL" lines. */
    if (StartsWith(data, size, pos, "\x1B%-12345X")) {
        pos += 9;
        while (StartsWith(data, size, pos, "@PJL") || StartsWith(data, size, pos, "@pjl")) {
            ULONG end = LineEnd(data, size, pos);
            TEMPLATELANGUAGE l = EnteredLanguage(data + pos, end - pos);
            pos = end;
            if (l != TEMPLATE_LANGUAGE_UNKNOWN) {
                entered = l;
                break;
            }
        }
    }
    if (entered != TEMPLATE_LANGUAGE_UNKNOWN) return entered;
    if (pos < size && data[pos] == 0x04) pos++; /* a leading end-of-job byte of a PostScript file */
    if (StartsWith(data, size, pos, "%!")) return TEMPLATE_LANGUAGE_POSTSCRIPT;
    if (size - pos >= 2 && data[pos] == ESC && data[pos + 1] == 'E') return TEMPLATE_LANGUAGE_PCL;
    return TEMPLATE_LANGUAGE_UNKNOWN;
}

/* PWG names of the common envelope and paper sizes, by their size in points. */
static const struct {
    double width, height;
    PCSZ name;
} KnownMedia[] = {
    {297.0, 684.0, "na_number-10_4.125x9.5in"}, {279.0, 540.0, "na_monarch_3.875x7.5in"},
    {311.81, 623.62, "iso_dl_110x220mm"},       {459.21, 649.13, "iso_c5_162x229mm"},
    {323.15, 459.21, "iso_c6_114x162mm"},       {649.13, 918.43, "iso_c4_229x324mm"},
    {595.28, 841.89, "iso_a4_210x297mm"},       {612.0, 792.0, "na_letter_8.5x11in"},
};

static BOOL Near(double a, double b) {
    return a - b < 1.0 && b - a < 1.0;
}

/* A media name for a page of w x h points: a known name, else a PWG
   self-describing one in millimetres. The page is named upright. */
static void MediaForSize(double w, double h, PSZ media, ULONG cchMax) {
    ULONG i;
    if (w > h) {
        double t = w;
        w = h;
        h = t;
    }
    for (i = 0; i < sizeof KnownMedia / sizeof KnownMedia[0]; i++)
        if (Near(w, KnownMedia[i].width) && Near(h, KnownMedia[i].height)) {
            snprintf(media, cchMax, "%s", KnownMedia[i].name);
            return;
        }
    snprintf(media, cchMax, "om_envelope_%.4gx%.4gmm", w * 25.4 / 72.0, h * 25.4 / 72.0);
}

/* A PWG self-describing name: class_name_WxHunit, lower case. */
static BOOL IsPwgName(PCSZ name) {
    PCSZ first = strchr(name, '_');
    PCSZ last = strrchr(name, '_');
    size_t n = strlen(name);
    PCSZ p;
    if (!first || first == last || n < 4) return FALSE;
    if (strcmp(name + n - 2, "mm") != 0 && strcmp(name + n - 2, "in") != 0) return FALSE;
    if (!strchr(last, 'x')) return FALSE;
    for (p = name; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_' || *p == '-' || *p == '.'))
            return FALSE;
    return TRUE;
}

/* "%%DocumentMedia: name width height weight colour type". */
static BOOL DocumentMedia(PCSZ line, ULONG length, PSZ media, ULONG cchMax) {
    CHAR text[256], name[128];
    double w = 0, h = 0;
    ULONG n = length < sizeof text - 1 ? length : sizeof text - 1;
    memcpy(text, line, n);
    text[n] = '\0';
    if (sscanf(text, "%%%%DocumentMedia: %127s %lf %lf", name, &w, &h) < 1) return FALSE;
    if (IsPwgName(name)) {
        snprintf(media, cchMax, "%s", name);
        return TRUE;
    }
    if (w <= 0 || h <= 0) return FALSE;
    MediaForSize(w, h, media, cchMax);
    return TRUE;
}

/* "/PageSize [w h]" with two literal numbers. */
static BOOL LiteralPageSize(PCSZ data, ULONG size, PSZ media, ULONG cchMax) {
    static const char key[] = "/PageSize";
    ULONG pos = 0;
    while (pos + sizeof key < size) {
        const char* hit = (const char*)memchr(data + pos, '/', size - pos);
        CHAR text[64];
        double w, h;
        int closed = -1;
        ULONG at, n;
        if (!hit) return FALSE;
        at = (ULONG)(hit - data);
        pos = at + 1;
        if (!StartsWith(data, size, at, key)) continue;
        n = size - at < sizeof text - 1 ? size - at : sizeof text - 1;
        memcpy(text, data + at, n);
        text[n] = '\0';
        /* Only the two numbers and the bracket: [110 2.83 mul ...] computes its size. */
        if (sscanf(text, "/PageSize [ %lf %lf ]%n", &w, &h, &closed) == 2 && closed > 0 && w > 0 && h > 0) {
            MediaForSize(w, h, media, cchMax);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TemplateMedia(PCSZ data, ULONG size, PSZ media, ULONG cchMax) {
    ULONG pos = 0;
    media[0] = '\0';
    /* The header comments come first; the first line that is no comment ends them. */
    while (pos < size) {
        ULONG end = LineEnd(data, size, pos);
        if (StartsWith(data, size, pos, "%%DocumentMedia:") &&
            DocumentMedia(data + pos, end - pos, media, cchMax))
            return TRUE;
        if (StartsWith(data, size, pos, "%%EndComments")) break;
        if (data[pos] != '%' && data[pos] != ESC && data[pos] != '@' && data[pos] != 0x04) break;
        pos = end;
    }
    return LiteralPageSize(data, size, media, cchMax);
}
