/* Printing: the default printer, the print data built from a template, the spool job. */
#ifndef QUILPOST_PRINT_H
#define QUILPOST_PRINT_H

#include "os2.h"

#define TEMPLATE_MARKERS 6
#define TEMPLATE_MARKER_LENGTH 3
#define TEMPLATE_LINE_MAX 50 /* characters of an address line that are printed */
/* Room behind the template and the print data of the same size: the old
   500 bytes plus what six lines need when every character is escaped. */
#define TEMPLATE_EXTRA (500 + 2 * TEMPLATE_MARKERS * TEMPLATE_LINE_MAX)
#define TEMPLATE_MAX_SIZE ((0xFFFFFFFFUL - TEMPLATE_EXTRA) / 2)

#define SPOOL_CHUNK 65535 /* bytes handed to the spooler in one write */

/* The device-open data of the default printer, filled by discovery and
   handed to the spooler: queue, driver, no driver data, "PM_Q_RAW". */
extern DEVOPENSTRUC PrinterTarget;
extern CHAR PrinterToken[];          /* "*": only the structure counts */
extern CHAR PrinterDescription[257]; /* the queue and driver point into it */

/* The default printer's queue and driver into PrinterTarget; FALSE when the
   user has been told that there is none. */
BOOL ReadPrinterProfile(HAB hab);
/* The same, and whether the printer speaks PostScript; FALSE also when the
   printer could not be asked (the caller then says "Printer Error"). */
BOOL FindDefaultPrinter(HAB hab, PBOOL postScript);
/* What discovery learnt of the queue (CAPS_DATA_ flags), and why it
   failed (the error code; 0 when it did not). */
extern LONG PrinterData;
extern ERRORID PrinterFault;
/* Whether the default printer takes PCL: 1, 0, or -1 when not known. It
   may ask the printer itself, so it is asked only for a PCL template. */
LONG PrinterTakesPcl(HAB hab);
/* The second line of "Printer Error": why, in a few words. */
PCSZ PrinterFaultText(ERRORID fault);

/* Why the print data could not be built; the Print command shows its text. */
typedef enum {
    TEMPLATE_OK,
    TEMPLATE_OPEN_FAILED,
    TEMPLATE_INQUIRY_FAILED,
    TEMPLATE_NO_MEMORY,
    TEMPLATE_READ_FAILED,
    TEMPLATE_TOO_FEW_MARKERS
} TEMPLATEERROR;
/* What the user is told: "Error on File Open" and the others. */
PCSZ TemplateErrorText(TEMPLATEERROR error);

/* The template file into a new block of 2 x size + TEMPLATE_EXTRA bytes. On
   an error *block is NULL and nothing is left open. */
TEMPLATEERROR LoadTemplate(PCSZ path, PVOID* block, PULONG size);
/* Where the next address marker at or after *scan starts (size when there
   is none); *scan moves past it, so that a later call finds the next one. */
ULONG NextTemplateMarker(PCSZ data, ULONG size, PULONG scan);
/* Replaces the first six "aaa" markers of the template at *data by the six
   lines (escaped for PostScript when *postScript), building the print data
   behind the template; *data and *length then describe the print data. On
   an error both are left as they were. */
TEMPLATEERROR SubstituteMarkers(PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript);
/* Both. *block holds the block to release whenever it is not NULL. */
TEMPLATEERROR PreparePrintData(PCSZ path, PVOID* block, PCHAR* data, PULONG length, PSZ* lines,
                               PBOOL postScript);

/* A template held in memory into a new block, as LoadTemplate does a file. */
TEMPLATEERROR LoadMemoryTemplate(const char* tmpl, ULONG size, PVOID* block);
/* The same for a template held in memory (one made and not yet written). */
TEMPLATEERROR PrepareMemoryPrintData(const char* tmpl, ULONG size, PVOID* block, PCHAR* data, PULONG length,
                                     PSZ* lines, PBOOL postScript);
/* What a template is written in, from its first bytes: PostScript starts
   with "%!", PCL with ESC E, either possibly after a PJL header (which may
   name the language itself with ENTER LANGUAGE). */
typedef enum {
    TEMPLATE_LANGUAGE_UNKNOWN,
    TEMPLATE_LANGUAGE_POSTSCRIPT,
    TEMPLATE_LANGUAGE_PCL
} TEMPLATELANGUAGE;
TEMPLATELANGUAGE TemplateLanguage(PCSZ data, ULONG size);
/* The PWG media name of a PostScript template's page: its %%DocumentMedia,
   else its literal /PageSize; FALSE (and "") when it names neither. */
#define TEMPLATE_MEDIA_MAX 64
BOOL TemplateMedia(PCSZ data, ULONG size, PSZ media, ULONG cchMax);

/* One raw job "QUILPOST PRINT" of the data on the PrinterTarget's queue. */
BOOL SpoolPrintData(HAB hab, PCHAR data, ULONG length);
/* The same, as PostScript that the print server converts for the printer
   on the form media (a PWG name; "" for the printer's default) when media
   is not NULL. The job's id, or 0 when the user has been told why not. */
ULONG SpoolJob(HAB hab, PCHAR data, ULONG length, PCSZ media);
/* Watches a sent job for a few seconds: FALSE, with CUPS's reason, when it
   was stopped, cancelled or aborted or its printer refused the document. */
BOOL WatchPrintJob(HAB hab, ULONG jobId, PSZ reason, ULONG cchReason);

#endif
