/* The per-window event context and the dispatch scheme shared by every
   window of the program. */
#ifndef QUILPOST_CONTEXT_H
#define QUILPOST_CONTEXT_H

#include "os2.h"
#include "ui/windowcontext.h"

typedef void (*PFNACTION)(PWINDOWCONTEXT pwc);

/* One row of a window's command table. Menu items accept notification
   code 0 only (maxCode 0); push buttons and check boxes 0 to 2. */
typedef struct _COMMANDENTRY {
    USHORT id;
    USHORT maxCode;
    PFNACTION action;
} COMMANDENTRY;

#define CODES_MENU 0
#define CODES_BUTTON 2

/* What one window class does differently in the common message handler. */
typedef struct _WINDOWCLASSSPEC {
    HWND* phwndFrame; /* the class's program-wide pair */
    HWND* phwndClient;
    const COMMANDENTRY* commands;
    ULONG commandCount;
    void (*onInitDlg)(PWINDOWCONTEXT pwc); /* after CommonWindowProc; may be NULL */
    void (*onShow)(PWINDOWCONTEXT pwc);    /* being shown; NULL: WM_SHOW not handled */
    void (*onDestroy)(PWINDOWCONTEXT pwc); /* before the pair is cleared; may be NULL */
    BOOL closeQuits;                       /* WM_CLOSE posts WM_QUIT (main window), else cancels */
} WINDOWCLASSSPEC;

/* The window procedure scheme: the context is saved and restored around
   every message, so a message handled inside another leaves it intact. */
MRESULT ContextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const WINDOWCLASSSPEC* spec);

/* The message handler and command dispatcher every class shares. */
MRESULT HandleWindowMessage(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec);
void DispatchCommand(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec);

/* The program's common window procedure. */
MRESULT EXPENTRY CommonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* The frame of a window: its parent when it is a client, else itself. */
HWND FrameOf(HWND hwnd);

#define CLASS_STYLE (CS_MOVENOTIFY | CS_SIZEREDRAW | CS_SYNCPAINT | CS_SAVEBITS | CS_CLIPSIBLINGS)
#define CLASS_WINDOW_WORDS 16

#endif
