/* Building a frame window and its controls from a window template. */
#include <stdlib.h>
#include <string.h>

#include <map>

#include "ui/toolkit.h"

namespace {

// Turns a dialog template resource into a frame window with its controls. CreateFromTemplate makes
// the frame from item 0, lets CreateItems build the remaining items as a tree, places the frame
// and then sends WM_INITDLG to the client, or to the frame if it has none. Offsets in the items
// count from the start of the resource, so a TemplateReader and the pointers taken from it are
// good only until DosFreeResource. Images loaded for statics are kept in ownedImages and deleted
// by a subclass procedure when their window is destroyed.
const USHORT kNone = 0xffff;

struct TemplateReader {
    const BYTE* base;
    const DLGTITEM* items;
    ULONG count;
};

const DLGTITEM* Item(const TemplateReader& t, ULONG index) {
    return &t.items[index];
}

PSZ ClassOf(const TemplateReader& t, const DLGTITEM* item) {
    // A zero name length means the offset field holds the number of a built-in class: 5 becomes
    // 0xffff0005, the form of the WC_ constants.
    if (item->cchClassName == 0) return (PSZ)(uintptr_t)(0xffff0000UL | item->offClassName);
    return (PSZ)(t.base + item->offClassName);
}

PCSZ TextOf(const TemplateReader& t, const DLGTITEM* item) {
    if (item->offText == kNone || item->cchText == 0) return "";
    return (PCSZ)(t.base + item->offText);
}

PVOID DataAt(const TemplateReader& t, USHORT offset) {
    return offset == kNone ? NULL : (PVOID)(t.base + offset);
}

BOOL IsClass(PSZ cls, PSZ builtin) {
    // Compares the pointer values, not text, so a class stored by name in the template does not
    // count as built in.
    return (uintptr_t)cls == (uintptr_t)builtin;
}

/* "#123" or 0xff followed by the id names a resource. */
BOOL ResourceIdFromText(PCSZ text, ULONG* id) {
    const BYTE* b = (const BYTE*)text;
    if (b[0] == 0xff) {
        *id = (ULONG)(b[1] | (b[2] << 8));
        return TRUE;
    }
    // A digit must follow, so a caption such as "#none" stays ordinary text.
    if (b[0] == '#' && b[1] >= '0' && b[1] <= '9') {
        *id = (ULONG)strtoul((const char*)b + 1, NULL, 10);
        return TRUE;
    }
    return FALSE;
}

BOOL IsImageStatic(PSZ cls, ULONG style) {
    // The low seven bits of the style hold the kind of static; the other style bits must not
    // affect the comparison.
    ULONG kind = style & 0x7f;
    return IsClass(cls, WC_STATIC) && (kind == SS_ICON || kind == SS_BITMAP);
}

/* A static shows the image it is given but never deletes it: the image
   loaded for a template's static is deleted here when the static goes. */
struct OwnedImage {
    PFNWP previous;
    ULONG handle;
    BOOL bitmap;
};
std::map<HWND, OwnedImage> ownedImages;

MRESULT EXPENTRY ImageOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Taken as a copy because the entry may be erased before the last use; at() throws if the
    // window has no entry.
    OwnedImage owned = ownedImages.at(hwnd);
    // The static handles WM_DESTROY first, so the image is deleted only after that procedure has
    // finished with it.
    MRESULT result = owned.previous(hwnd, msg, mp1, mp2);
    if (msg == WM_DESTROY) {
        if (owned.bitmap) {
            GpiDeleteBitmap(owned.handle);
        } else {
            WinDestroyPointer(owned.handle);
        }
        // A later window can get the same handle, and must not find this entry.
        ownedImages.erase(hwnd);
    }
    return result;
}

void SetStaticImage(HWND hwnd, ULONG style, ULONG id, HMODULE hmod) {
    ULONG handle;
    BOOL bitmap = (style & 0x7f) == SS_BITMAP;
    if (bitmap) {
        HPS hps = WinGetPS(hwnd);
        handle = GpiLoadBitmap(hps, hmod, id, 0, 0);
        WinReleasePS(hps);
    } else {
        handle = WinLoadPointer(HWND_DESKTOP, hmod, id);
    }
    // A failed load leaves the static empty and not subclassed.
    if (!handle) return;
    WinSendMsg(hwnd, SM_SETHANDLE, MPFROMLONG(handle), 0);
    // The entry must exist before subclassing, since ImageOwnerProc looks it up for each message;
    // the previous procedure is known only once WinSubclassWindow returns.
    ownedImages[hwnd] = OwnedImage{NULL, handle, bitmap};
    ownedImages[hwnd].previous = WinSubclassWindow(hwnd, ImageOwnerProc);
}

void PlaceFromTemplate(HWND hwnd, PSZ cls, const DLGTITEM* item) {
    ULONG flags = SWP_MOVE | SWP_SIZE;
    // List boxes may still adjust their height to whole lines; other controls take exactly the
    // template's rectangle.
    if (!IsClass(cls, WC_LISTBOX)) flags |= SWP_NOADJUST;
    WinSetWindowPos(hwnd, NULLHANDLE, DialogUnitsToPixelsX(item->x), DialogUnitsToPixelsY(item->y),
                    DialogUnitsToPixelsX(item->cx), DialogUnitsToPixelsY(item->cy), flags);
}

/* Creates item index and its children depth first; returns the index after them. */
ULONG CreateItems(const TemplateReader& t, ULONG index, HWND hwndParent, HMODULE hmod) {
    const DLGTITEM* item = Item(t, index);
    PSZ cls = ClassOf(t, item);
    PCSZ text = TextOf(t, item);
    ULONG imageId = 0;
    BOOL image = IsImageStatic(cls, item->flStyle) && ResourceIdFromText(text, &imageId);
    // Controls are owned by their parent, so their notifications reach it; the client gets no
    // owner.
    HWND hwndOwner = item->id == FID_CLIENT ? NULLHANDLE : hwndParent;
    // Each window is put at the bottom, below its earlier siblings, so the z-order, and with it
    // the tab order, follows the template.
    HWND hwnd =
        WinCreateWindow(hwndParent, cls, image ? "" : text, item->flStyle, 0, 0, 0, 0, hwndOwner, HWND_BOTTOM,
                        item->id, DataAt(t, item->offCtlData), DataAt(t, item->offPresParams));
    if (hwnd) {
        PlaceFromTemplate(hwnd, cls, item);
        if (image) SetStaticImage(hwnd, item->flStyle, imageId, hmod);
    }
    // cChildren counts descendants of every depth: item 3 with two covers 4 and 5 and returns 6,
    // even if 5 is a child of 4.
    ULONG end = index + 1 + item->cChildren;
    // If this window could not be created, its children go to its parent instead; t.count stops
    // the walk at the end of the template.
    ULONG next = index + 1;
    while (next < end && next < t.count) next = CreateItems(t, next, hwnd ? hwnd : hwndParent, hmod);
    return end;
}

void LoadFrameResources(HWND hwndFrame, HMODULE hmod, ULONG id, PCSZ title) {
    HAB habFrame = WinQueryAnchorBlock(hwndFrame);
    // Accelerators, menu and icon share the template's id.
    HACCEL haccel = WinLoadAccelTable(habFrame, hmod, id);
    if (haccel) WinSetAccelTable(habFrame, haccel, hwndFrame);
    WinLoadMenu(hwndFrame, hmod, id);
    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, hmod, id);
    if (hptr) WinSendMsg(hwndFrame, WM_SETICON, MPFROMLONG(hptr), 0);
    WinSetWindowText(hwndFrame, title);
}

HWND CreateFrame(const TemplateReader& t, HWND hwndParent, HWND hwndOwner, HMODULE hmod) {
    const DLGTITEM* item = Item(t, 0);
    FRAMECDATA fcd = {};
    fcd.cb = sizeof fcd;
    const FRAMECDATA* given = (const FRAMECDATA*)DataAt(t, item->offCtlData);
    // Copies no more than the template's own cb, so fields beyond a shorter structure stay zero.
    if (given) memcpy(&fcd, given, given->cb < sizeof fcd ? given->cb : sizeof fcd);
    fcd.cb = sizeof fcd;
    // The frame would load these itself from its control data; LoadFrameResources loads the
    // accelerators, menu and icon instead.
    fcd.flCreateFlags &= ~(FCF_MENU | FCF_ICON | FCF_ACCELTABLE | FCF_TASKLIST);
    // The frame starts hidden so that it does not appear half built; the later positioning does
    // not show it either.
    ULONG style = (item->flStyle & ~WS_VISIBLE) | WS_PARENTCLIP;
    HWND hwndFrame = WinCreateWindow(hwndParent, WC_FRAME, TextOf(t, item), style, 0, 0, 0, 0, hwndOwner,
                                     HWND_TOP, item->id, &fcd, DataAt(t, item->offPresParams));
    if (hwndFrame) LoadFrameResources(hwndFrame, hmod, item->id, TextOf(t, item));
    return hwndFrame;
}

}  // namespace

HWND CreateFromTemplate(ULONG idTemplate, HMODULE hmod, HWND hwndParent, HWND hwndOwner,
                        PVOID pCreateParams) {
    PVOID resource = NULL;
    if (DosGetResource(hmod, RT_DIALOG, idTemplate, &resource) != NO_ERROR || !resource) return NULLHANDLE;
    const DLGTEMPLATE* dlg = (const DLGTEMPLATE*)resource;
    TemplateReader t = {(const BYTE*)resource, (const DLGTITEM*)((const BYTE*)resource + dlg->offadlgti), 0};
    // Item 0 is the frame, and its cChildren covers all the items below it.
    t.count = 1 + t.items[0].cChildren;

    HWND hwndFrame = CreateFrame(t, hwndParent, hwndOwner, hmod);
    if (!hwndFrame) {
        DosFreeResource(resource);
        return NULLHANDLE;
    }
    for (ULONG next = 1; next < t.count;) next = CreateItems(t, next, hwndFrame, hmod);

    HWND hwndObject = WinQueryObjectWindow(HWND_DESKTOP);
    // Object windows take no input, so they are neither registered nor given the focus; the parent
    // and owner may be the constant or the real handle.
    BOOL objectOwned = hwndParent == HWND_OBJECT || hwndOwner == HWND_OBJECT || hwndParent == hwndObject ||
                       hwndOwner == hwndObject;
    if (!objectOwned) RegisterToolkitWindow(hwndFrame);

    // This points into the resource, so the placing has to come before DosFreeResource.
    const DLGTITEM* frame = Item(t, 0);
    WinSetWindowPos(hwndFrame, HWND_TOP, DialogUnitsToPixelsX(frame->x), DialogUnitsToPixelsY(frame->y),
                    DialogUnitsToPixelsX(frame->cx), DialogUnitsToPixelsY(frame->cy),
                    SWP_SIZE | SWP_MOVE | SWP_ZORDER);
    DosFreeResource(resource);

    HWND hwndClient = WinWindowFromID(hwndFrame, FID_CLIENT);
    HWND hwndDialog = hwndClient ? hwndClient : hwndFrame;
    HWND hwndFirst = WinEnumDlgItem(hwndDialog, NULLHANDLE, EDI_FIRSTTABITEM);
    MRESULT answer = WinSendMsg(hwndDialog, WM_INITDLG, MPFROMHWND(hwndFirst), MPFROMP(pCreateParams));
    // FALSE from WM_INITDLG means the handler did not set the focus itself; it may also have
    // destroyed the first control, hence the window test.
    if (SHORT1FROMMR(answer) == FALSE && !objectOwned &&
        WinIsWindow(WinQueryAnchorBlock(hwndFrame), hwndFirst))
        WinSetFocus(HWND_DESKTOP, hwndFirst);
    // The handler may have destroyed the whole frame, and then the caller gets NULLHANDLE.
    return WinIsWindow(WinQueryAnchorBlock(hwndFrame), hwndFrame) ? hwndFrame : NULLHANDLE;
}
