/* The per-window event context: what a window of the program keeps at its
   window pointer 0 while it handles a message. The toolkit's dialog keys
   read its default button. */
#ifndef QUILPOST_WINDOWCONTEXT_H
#define QUILPOST_WINDOWCONTEXT_H

#include "os2.h"

/* Bit 0 of fsDispatch: the command dispatcher found the id in its table. */
#define DISPATCH_HANDLED 0x0001

typedef struct _WINDOWCONTEXT {
    HWND hwndDefault;    /* default push button found at WM_INITDLG */
    PVOID pCreateParams; /* creation parameter of WM_INITDLG */
    HWND hwnd;           /* the window itself */
    USHORT msg;          /* the message being handled ... */
    MPARAM mp1;
    MPARAM mp2;
    MRESULT mresult;     /* ... and its result */
    HPS hps;             /* presentation space while WM_PAINT is handled */
    LONG lBackColor;     /* what WM_PAINT fills the window with */
    USHORT usCmdId;      /* control id being dispatched */
    USHORT usNotifyCode; /* notification code being dispatched */
    USHORT fsDispatch;   /* DISPATCH_HANDLED */
    RECTL rclPaint;      /* update rectangle of WM_PAINT */
} WINDOWCONTEXT, *PWINDOWCONTEXT;

#endif
