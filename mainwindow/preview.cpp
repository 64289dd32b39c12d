/* The Preview window: the print data the Print command would send, with the
   main window's address, rendered by Ghostscript through the template
   library and shown upright as the envelope is held. When there is no
   picture, it says why. */
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "address/address.h"
#include "common/context.h"
#include "common/dialog.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "common/help.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "settings/envtypes.h"
#include "tools/quilpost-template/library.h"
#include "ui/toolkit.h"

namespace {

#define PREVIEW_DPI 96            /* the screen's resolution */
#define PREVIEW_MARGIN 8          /* pixels around the picture */
#define PREVIEW_NOTE_HEIGHT 40    /* a line or two under a picture */
#define PREVIEW_REASON_HEIGHT 100 /* the reason there is none */
#define PREVIEW_REASON_WIDTH 460
#define PREVIEW_BUTTON_ROW 32
#define PREVIEW_MIN_WIDTH 360
#define OUTLINE_COLOUR 0x404040u

struct PreviewContent {
    std::string title;
    qt::PreviewImage image; /* empty when there is no picture */
    std::string note;
    HBITMAP bitmap;
};

/* The picture as a 24-bit bitmap, bottom row first, with a one-pixel
   outline of the envelope's edge around it. */
HBITMAP MakeBitmap(const qt::PreviewImage& image) {
    ULONG cx = (ULONG)image.width + 2, cy = (ULONG)image.height + 2;
    size_t rowBytes = ((size_t)cx * 3 + 3) & ~(size_t)3;
    std::vector<BYTE> bits(rowBytes * cy);
    for (ULONG y = 0; y < cy; y++) {
        BYTE* row = &bits[(cy - 1 - y) * rowBytes];
        for (ULONG x = 0; x < cx; x++) {
            BOOL edge = x == 0 || y == 0 || x == cx - 1 || y == cy - 1;
            unsigned pixel = edge ? OUTLINE_COLOUR : image.pixels[(size_t)(y - 1) * image.width + (x - 1)];
            row[3 * x] = (BYTE)pixel;
            row[3 * x + 1] = (BYTE)(pixel >> 8);
            row[3 * x + 2] = (BYTE)(pixel >> 16);
        }
    }
    BITMAPINFOHEADER2 header;
    memset(&header, 0, sizeof header);
    header.cbFix = sizeof header;
    header.cx = cx;
    header.cy = cy;
    header.cPlanes = 1;
    header.cBitCount = 24;
    BITMAPINFO2 info;
    memset(&info, 0, sizeof info);
    memcpy(&info, &header, sizeof header);
    return GpiCreateBitmap(NULLHANDLE, &header, CBM_INIT, bits.data(), &info);
}

void Place(USHORT id, LONG x, LONG y, LONG cx, LONG cy) {
    WinSetWindowPos(WinWindowFromID(hwndPreviewClient, id), NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

/* The window takes the picture's size, centred on the screen. */
void LayOut(const PreviewContent& content) {
    LONG pictureCx = content.bitmap ? content.image.width + 2 : 0;
    LONG pictureCy = content.bitmap ? content.image.height + 2 : 0;
    LONG noteCy = content.bitmap ? PREVIEW_NOTE_HEIGHT : PREVIEW_REASON_HEIGHT;
    LONG cx = std::max<LONG>(pictureCx + 2 * PREVIEW_MARGIN,
                             content.bitmap ? PREVIEW_MIN_WIDTH : PREVIEW_REASON_WIDTH);
    LONG cy = PREVIEW_BUTTON_ROW + noteCy + pictureCy + 2 * PREVIEW_MARGIN;
    Place(IDC_PREVIEWCLOSE, PREVIEW_MARGIN, 6, 72, 24);
    Place(IDC_PREVIEWHELP, PREVIEW_MARGIN + 80, 6, 72, 24);
    Place(IDC_PREVIEWNOTE, PREVIEW_MARGIN, PREVIEW_BUTTON_ROW + PREVIEW_MARGIN / 2, cx - 2 * PREVIEW_MARGIN,
          noteCy);
    Place(IDC_PREVIEWPICTURE, (cx - pictureCx) / 2, PREVIEW_BUTTON_ROW + noteCy + PREVIEW_MARGIN, pictureCx,
          pictureCy);
    RECTL rcl = {0, 0, cx, cy};
    WinCalcFrameRect(hwndPreviewFrame, &rcl, FALSE);
    LONG frameCx = rcl.xRight - rcl.xLeft, frameCy = rcl.yTop - rcl.yBottom;
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(hwndPreviewFrame, NULLHANDLE, std::max<LONG>(0, (screenCx - frameCx) / 2),
                    std::max<LONG>(0, (screenCy - frameCy) / 2), frameCx, frameCy, SWP_MOVE | SWP_SIZE);
}

void Preview_InitDlg(PWINDOWCONTEXT pwc) {
    PreviewContent* content = (PreviewContent*)pwc->pCreateParams;
    WinSetWindowText(hwndPreviewFrame, content->title.c_str());
    WinSetWindowText(WinWindowFromID(pwc->hwnd, IDC_PREVIEWNOTE), content->note.c_str());
    if (content->bitmap)
        WinSendMsg(WinWindowFromID(pwc->hwnd, IDC_PREVIEWPICTURE), SM_SETHANDLE, MPFROMLONG(content->bitmap),
                   0);
    LayOut(*content);
}

void Preview_Close(PWINDOWCONTEXT) {
    EndModal(hwndPreviewFrame, 0);
}
void Preview_Help(PWINDOWCONTEXT) {
    ShowPanelHelp(IDH_PREVIEW, hwndPreviewFrame);
}

const COMMANDENTRY kCommands[] = {
    {IDC_PREVIEWCLOSE, CODES_BUTTON, Preview_Close},
    {DID_CANCEL, CODES_BUTTON, Preview_Close}, /* Esc, Alt+F4, the system menu's Close */
    {IDC_PREVIEWHELP, CODES_BUTTON, Preview_Help},
};

const WINDOWCLASSSPEC kClass = {
    &hwndPreviewFrame,
    &hwndPreviewClient,
    kCommands,
    sizeof kCommands / sizeof kCommands[0],
    Preview_InitDlg,
    NULL,
    NULL,
    FALSE,
};

const DIALOGSPEC kDialog = {"Preview", FNWPPREVIEW, IDW_PREVIEW, &hwndPreviewFrame, &hwndPreviewClient};

void Show(PreviewContent* content) {
    if (!content->image.pixels.empty()) content->bitmap = MakeBitmap(content->image);
    RunDialog(&kDialog, content);
    if (content->bitmap) GpiDeleteBitmap(content->bitmap);
}

/* The resolution at which a picture made at PREVIEW_DPI fits the screen
   with the window around it. */
int FittingDpi(const qt::PreviewImage& image) {
    LONG roomCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - 4 * PREVIEW_MARGIN;
    LONG roomCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - PREVIEW_BUTTON_ROW - PREVIEW_NOTE_HEIGHT -
                  8 * PREVIEW_MARGIN;
    if (image.width <= 0 || image.height <= 0 || (image.width <= roomCx && image.height <= roomCy))
        return PREVIEW_DPI;
    double fit = std::min((double)roomCx / image.width, (double)roomCy / image.height);
    return std::max(20, (int)(PREVIEW_DPI * fit));
}

/* Renders the print data and shows it; postScript tells how the address was escaped. */
void RenderAndShow(PCHAR data, ULONG length, BOOL printerKnown, BOOL postScript, PCSZ title) {
    PreviewContent content;
    content.title = title;
    content.bitmap = NULLHANDLE;
    std::string why;
    HPOINTER before = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    std::string printData(data, length);
    /* A printer that takes no PostScript gets it converted on the template's
       media, laid out there as the print server lays it out. */
    BOOL converted = printerKnown && TemplateLanguage(data, length) == TEMPLATE_LANGUAGE_POSTSCRIPT &&
                     PrinterConvertsPostScript();
    CHAR media[TEMPLATE_MEDIA_MAX] = "";
    if (converted) TemplateMedia(data, length, media, sizeof media);
    BOOL drawn = qt::RenderPreview(printData, PREVIEW_DPI, &content.image, &why, media);
    /* An envelope larger than the screen is drawn again at the resolution that fits. */
    int dpi = FittingDpi(content.image);
    if (drawn && dpi < PREVIEW_DPI) drawn = qt::RenderPreview(printData, dpi, &content.image, &why, media);
    WinSetPointer(HWND_DESKTOP, before);
    if (!drawn) {
        content.image = qt::PreviewImage();
        content.note = why;
    } else if (!printerKnown) {
        content.note = "As it prints on a PostScript printer: the default printer could not be asked.";
    } else if (converted) {
        content.note = media[0] ? std::string(
                                      "As it prints on the default printer, which the print server "
                                      "converts PostScript for, on the media ") +
                                      media + "."
                                : "As the template's page prints on a PostScript printer. It names no media: "
                                  "the default printer, which the print server converts PostScript for, "
                                  "prints it on its default paper.";
    } else {
        content.note = postScript ? "As it prints on the default printer, a PostScript printer."
                                  : "As it prints on the default printer, which is not known as a PostScript "
                                    "printer: the address's ( ) and \\ go to it as they are.";
    }
    if (drawn && dpi < PREVIEW_DPI)
        content.note +=
            " Shown at " + std::to_string(100 * dpi / PREVIEW_DPI) + "% of its size, to fit the screen.";
    Show(&content);
}

/* The Print command's printer look-up: whether the address is escaped. */
BOOL AskPrinter(PBOOL postScript) {
    *postScript = TRUE;
    if (FindDefaultPrinter(hab, postScript)) return TRUE;
    *postScript = TRUE;
    return FALSE;
}

}  // namespace

MRESULT EXPENTRY FNWPPREVIEW(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kClass);
}

void PreviewTemplate(const char* tmpl, ULONG size, PCSZ title) {
    ReadAddress();
    BOOL postScript = TRUE;
    BOOL printerKnown = AskPrinter(&postScript);
    /* A PostScript template gets the address escaped on every printer. */
    if (TemplateLanguage(tmpl, size) == TEMPLATE_LANGUAGE_POSTSCRIPT) postScript = TRUE;
    PVOID block = NULL;
    PCHAR data = NULL;
    ULONG length = 0;
    TEMPLATEERROR error =
        PrepareMemoryPrintData(tmpl, size, &block, &data, &length, AddressBlock, &postScript);
    if (error == TEMPLATE_OK)
        RenderAndShow(data, length, printerKnown, postScript, title);
    else
        ErrorBox(TemplateErrorText(error));
    if (block) DosFreeMem(block);
}

void PreviewAddress(PCSZ path, PSZ* lines) {
    BOOL postScript = TRUE;
    BOOL printerKnown = AskPrinter(&postScript);
    PVOID block = NULL;
    PCHAR data = NULL;
    ULONG length = 0;
    ULONG size = 0;
    TEMPLATEERROR error = LoadTemplate(path, &block, &size);
    if (error == TEMPLATE_OK) {
        /* A PostScript template gets the address escaped on every printer. */
        if (TemplateLanguage((PCSZ)block, size) == TEMPLATE_LANGUAGE_POSTSCRIPT) postScript = TRUE;
        data = (PCHAR)block;
        length = size;
        error = SubstituteMarkers(&data, &length, lines, &postScript);
    }
    if (error == TEMPLATE_OK) {
        const char* name = strrchr(path, '/');
        std::string title = std::string("Preview - ") + (name ? name + 1 : path);
        RenderAndShow(data, length, printerKnown, postScript, title.c_str());
    } else {
        ErrorBox(TemplateErrorText(error));
    }
    if (block) DosFreeMem(block);
}

void PreviewSelectedType(void) {
    CHAR path[CCHMAXPATH];
    if (!QueryTemplatePath(path)) {
        PreviewContent content;
        content.title = "Preview";
        content.bitmap = NULLHANDLE;
        content.note =
            "No envelope type is chosen: choose one in the Envelope Type list, or add one with "
            "File > Change setup.";
        Show(&content);
        return;
    }
    ReadAddress();
    PreviewAddress(path, AddressBlock);
}
