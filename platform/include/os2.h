/* os2.h: the Presentation Manager API of the QUILPOST platform.
 *
 * This is the one public header of the platform. Programs include it and
 * nothing else of the platform. Names and values follow PM; where PM leaves a
 * value open, or where a value is the platform's own (error codes of the
 * spooler and profile services), it is marked "platform".
 *
 * Data model on Linux x86-64: LONG and ULONG are 32 bits, as on OS/2, so that
 * binary resource formats and the settings arithmetic keep their sizes.
 * MPARAM and MRESULT are pointer-sized so that pointers travel in them; every
 * value macro (MPFROMLONG, LONGFROMMP, ...) works on their low 32 bits.
 */
#ifndef QUILPOST_OS2_H
#define QUILPOST_OS2_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define APIENTRY
#define EXPENTRY
#define VOID void

/* ---- Basic types ---- */
typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
/* Built on int32_t because long is 64 bits wide on Linux x86-64 and would change the size of every
   structure that holds a LONG. */
typedef int32_t LONG;
typedef uint32_t ULONG;
/* A 32-bit number and not a C++ bool: any non-zero value counts as true, so test it against zero
   and not against TRUE. */
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef uint32_t ERRORID;

typedef CHAR* PCHAR;
typedef UCHAR* PUCHAR;
typedef BYTE* PBYTE;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;
typedef void* PVOID;
typedef PVOID* PPVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef const char* PCCH;

#ifndef TRUE
/* Guarded like FALSE and NULL, so a definition that a program's other headers made first stays in
   force. */
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
/* Normally skipped, since stddef.h above has already defined NULL. */
#define NULL 0
#endif

/* A handle is a 32-bit number and not an address, so it passes through the LONG macros whole. All
   handle types are this one type, so the compiler does not notice an HPS given for an HWND. */
typedef uint32_t LHANDLE;
#define NULLHANDLE ((LHANDLE)0)

typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HACCEL;
typedef LHANDLE HMODULE;
typedef LHANDLE HINI;
typedef LHANDLE HSWITCH;
typedef LHANDLE HSPL;
typedef LHANDLE HFILE;
typedef LHANDLE HPROGRAM;
typedef LHANDLE HENUM;
typedef LHANDLE HRGN;
typedef HWND* PHWND;
typedef HFILE* PHFILE;
typedef HAB* PHAB;

typedef ULONG PID;
typedef ULONG TID;
/* Points to a PID; it is not the id of a parent process. */
typedef PID* PPID;
typedef TID* PTID;

/* As wide as a pointer, 64 bits. Numbers are packed into it by the MPFROM macros and must be taken
   out by the macro that matches. */
typedef void* MPARAM;
typedef void* MRESULT;
typedef MPARAM* PMPARAM;
typedef MRESULT* PMRESULT;

typedef LONG COLOR;
typedef LONG FIXED;

/* A function type, so FNWP MyProc; declares a window procedure; PFNWP below is the pointer to one. */
typedef MRESULT(EXPENTRY FNWP)(HWND, ULONG, MPARAM, MPARAM);
typedef FNWP* PFNWP;
/* The common type for procedures of differing signatures, such as hooks; a cast to it removes the
   compiler's check of the parameters. */
typedef int(APIENTRY* PFN)(void);

/* ---- Message parameter macros ---- */
#define MPVOID ((MPARAM)0)
/* Keeps all 64 bits of the address. Read it back with PVOIDFROMMP; LONGFROMMP would cut off the
   upper half. */
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(ULONG)(hwnd))
/* The cast to UCHAR comes first, so a negative char such as -1 arrives as 255 and does not fill
   the higher bytes. */
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(ULONG)(UCHAR)(ch))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(ULONG)(USHORT)(s))
/* s1 goes to the low half and s2 to the high half: (100, -1) becomes 0xFFFF0064. The USHORT casts
   keep a negative s1 from spilling into s2. */
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
/* Builds the shape that mp1 of WM_CHAR has: flags 0x0002, repeat 1 and scan code 0x1E give
   0x1E010002. */
#define MPFROMSH2CH(s, uch1, uch2)                                               \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s)) | (((ULONG)(UCHAR)(uch1)) << 16) | \
                         (((ULONG)(UCHAR)(uch2)) << 24)))
/* The upper 32 bits are zero, also for negative numbers: -1 is carried as 0x00000000FFFFFFFF. */
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
/* Byte 1 is the lowest: from 0x1E010002 the four macros give 0x02, 0x00, 0x01 and 0x1E. */
#define CHAR1FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 24))
/* The result is unsigned. Where a negative value was packed it needs a cast: 0xFFFF reads as
   65535, and (SHORT) makes it -1. */
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp) >> 16))
/* Gives a ULONG in spite of its name; cast it to LONG or int where the value can be negative. */
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(ULONG)(USHORT)(s))
/* The answer's counterpart of MPFROM2SHORT; the receiver splits it with SHORT1FROMMR and
   SHORT2FROMMR. */
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

/* The first argument is the low half: MAKELONG(1, 2) is 2 * 65536 + 1 = 131073. */
#define MAKELONG(l, h) ((LONG)(((ULONG)(USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16)))
#define MAKEULONG(l, h) (((ULONG)(USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16))
/* The low byte comes first here too: MAKESHORT(0x34, 0x12) is 0x1234. */
#define MAKESHORT(l, h) ((SHORT)(((USHORT)(UCHAR)(l)) | (((USHORT)(UCHAR)(h)) << 8)))
#define MAKEUSHORT(l, h) ((USHORT)(((USHORT)(UCHAR)(l)) | (((USHORT)(UCHAR)(h)) << 8)))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)((USHORT)(w) >> 8))
#define LOUSHORT(l) ((USHORT)(ULONG)(l))
#define HIUSHORT(l) ((USHORT)((ULONG)(l) >> 16))

/* ---- Geometry ---- */
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

/* The edges run left, bottom, right, top, and y grows upward, so yBottom is the smaller of the
   two. The width is xRight - xLeft and the height yTop - yBottom. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

/* The height stands before the width and y before x, unlike the arguments of WinSetWindowPos. An
   initializer written in the order of that call would swap them. */
typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

/* The two parameters are pointer-sized, so the structure is larger than on a 32-bit system; use
   sizeof and not a fixed size. */
typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

/* Holds the arguments of WinCreateWindow in exactly the reverse order, from pPresParams down to
   hwndParent. */
typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PSZ pszText;
    /* May hold one of the WC_ values, which are numbers in the form of a pointer and cannot be
       read as text. */
    PSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

typedef struct _CLASSINFO {
    ULONG flClassStyle;
    PFNWP pfnWindowProc;
    /* Bytes kept for every window of the class, reached by the non-negative indices of
       WinQueryWindowPtr and its relatives. */
    ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

/* The WPM_ bits in fsStatus tell which of the members below them take part in the request. */
typedef struct _WNDPARAMS {
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

/* WM_QUERYWINDOWPARAMS: WPM_CCHTEXT sets cchText to the length of the text;
   WPM_TEXT copies at most cchText - 1 bytes into pszText, ends them with a
   NUL and sets cchText to the number copied. WM_SETWINDOWPARAMS: WPM_TEXT
   sets the text to the cchText bytes at pszText (up to a NUL). */
#define WPM_TEXT 0x0001
/* Each kind of data has one bit for its content and another for its length: WPM_CTLDATA goes with
   cbCtlData, whose bit is WPM_CBCTLDATA. */
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

typedef struct _MQINFO {
    ULONG cb;
    PID pid;
    TID tid;
    ULONG cmsgs;
    PVOID pReserved;
} MQINFO, *PMQINFO;

/* ---- Special window handles ---- */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
/* HWND_TOP and HWND_BOTTOM are given where a call wants the window to insert behind; they name a
   place in the z-order and not a window. */
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)
#define HWND_THREADCAPTURE ((HWND)5)

/* ---- Window classes (built-in) ---- */
#define WC_FRAME ((PSZ)(uintptr_t)0xffff0001UL)
/* The upper half 0xffff marks a number in place of a name, and the low half is the class number.
   Such a value must not be passed to a string function. */
#define WC_COMBOBOX ((PSZ)(uintptr_t)0xffff0002UL)
#define WC_BUTTON ((PSZ)(uintptr_t)0xffff0003UL)
#define WC_MENU ((PSZ)(uintptr_t)0xffff0004UL)
#define WC_STATIC ((PSZ)(uintptr_t)0xffff0005UL)
#define WC_ENTRYFIELD ((PSZ)(uintptr_t)0xffff0006UL)
#define WC_LISTBOX ((PSZ)(uintptr_t)0xffff0007UL)
#define WC_SCROLLBAR ((PSZ)(uintptr_t)0xffff0008UL)
#define WC_TITLEBAR ((PSZ)(uintptr_t)0xffff0009UL)
/* platform: the class of the frame's minimize/maximize buttons and of the
   system-menu button (PM draws both as menus; here they are small classes). */
#define WC_MINMAX ((PSZ)(uintptr_t)0xffff0030UL)
#define WC_SYSMENUBUTTON ((PSZ)(uintptr_t)0xffff0031UL)
/* A built-in class name is "#n" in text form, n the low half of the WC_ value. */

/* ---- Window styles ---- */
#define WS_VISIBLE 0x80000000UL
/* The WS_ bits stay in the upper 16 bits, which leaves the low half to the styles of a class, such
   as BS_ and ES_; the two can be joined in one value. */
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_ANIMATE 0x00400000UL
/* Starts a group of controls, the unit that the EDI_ group codes of WinEnumDlgItem step through. */
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL
#define WS_MULTISELECT 0x00040000UL

/* ---- Class styles ---- */
#define CS_MOVENOTIFY 0x00000001UL
/* The whole window is painted again when its size changes. The help window's client asks for this
   when it registers its class. */
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
/* This and the four below have the same bits as the window styles of the same names, so
   CS_CLIPCHILDREN equals WS_CLIPCHILDREN. */
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

/* ---- Frame styles and creation flags ---- */
#define FS_ICON 0x00000001UL
/* FS_ and FCF_ values are two separate sets: the task list is 0x0008 as FS_TASKLIST but 0x0800 as
   FCF_TASKLIST. */
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL
#define FS_AUTOICON 0x00001000UL

#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
/* Both buttons in one value: FCF_MINBUTTON 0x10 and FCF_MAXBUTTON 0x20. */
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_SCREENALIGN 0x00020000UL
#define FCF_MOUSEALIGN 0x00040000UL
#define FCF_AUTOICON 0x40000000UL
/* 0x3F is title bar, system menu, menu, size border and both buttons; 0x0C00 adds shell position
   and task list, 0xC000 icon and accelerator table. Menu, icon and table are looked up as
   resources under the idResources of WinCreateStdWindow. */
#define FCF_STANDARD 0x0000CC3FUL

/* Not packed, so two bytes of padding follow cb and the structure takes 12 bytes. */
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

/* Frame control ids */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
/* The id of the program's own window inside a frame: WinWindowFromID(frame, FID_CLIENT) leads from
   the frame to it. */
#define FID_CLIENT 0x8008

/* WM_TRACKFRAME: which edges follow the pointer (TF_MOVE: the whole frame) */
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
/* All four edges together, 1 + 2 + 4 + 8 = 15: when every edge follows the pointer, the frame
   moves without changing its size. */
#define TF_MOVE 0x000F

/* Dialog ids */
#define DID_OK 1
#define DID_CANCEL 2
/* Equal to -1 cut to 16 bits, so it lies outside the small ids that buttons use. */
#define DID_ERROR 0xffff

/* ---- WinSetWindowPos flags ---- */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
/* Without this bit hwndInsertBehind is not used, just as x and y need SWP_MOVE and cx and cy need
   SWP_SIZE. The help viewer passes HWND_TOP without it and leaves the order alone. */
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

/* ---- WinQueryWindow relations ---- */
#define QW_NEXT 0
/* The QW_ values are plain numbers, one relation to a call, and cannot be joined. */
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

/* ---- Window word indices ---- */
#define QWS_USER 0
/* Negative indices name values that the system keeps for every window; indices from zero are byte
   offsets into the window data of the class. */
#define QWS_ID (-1)
#define QWS_MIN (-1)
#define QWL_USER 0
#define QWL_STYLE (-2)
/* Pointer-sized, so it belongs with the Ptr calls; the ULong ones carry 32 bits. */
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)

/* ---- WinEnumDlgItem codes ---- */
#define EDI_FIRSTTABITEM 0
/* The codes come in pairs for tab stops (0 to 3) and for group items (4 to 7), each in the order
   first, last, next, previous. */
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7

/* ---- Messages ---- */
#define WM_NULL 0x0000
/* Comes while WinCreateWindow is still running, so the creator does not yet have the handle. A
   result of 0 lets the creation go on. */
#define WM_CREATE 0x0001
/* The last chance to free what the window data points to, as HelpWindowProc does with its Viewer. */
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_CALCVALIDRECTS 0x0009
#define WM_SETWINDOWPARAMS 0x000a
#define WM_QUERYWINDOWPARAMS 0x000b
#define WM_HITTEST 0x000c
#define WM_ACTIVATE 0x000d
/* The low half of mp2 is non-zero for a window that gains the focus and zero for one that loses
   it. */
#define WM_SETFOCUS 0x000f
#define WM_SETSELECTION 0x0010
/* The command id is the low half of mp1. Menu items and push buttons with the same id are
   therefore handled alike. */
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
/* A request and not yet the end: the procedure decides. The help viewer answers it by hiding its
   frame. */
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002a
#define WM_SYSCOLORCHANGE 0x002b
#define WM_SYSVALUECHANGED 0x002d
#define WM_PRESPARAMCHANGED 0x002f
/* mp1 holds the control's id in the low half and the notification code in the high half; mp2
   depends on the code. */
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003a
#define WM_INITDLG 0x003b
#define WM_SUBSTITUTESTRING 0x003c
#define WM_MATCHMNEMONIC 0x003d
#define WM_SAVEAPPLICATION 0x003e
#define WM_FLASHWINDOW 0x0040
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_SETBORDERSIZE 0x0044
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETACCELTABLE 0x0049
#define WM_QUERYACCELTABLE 0x004a
#define WM_TRANSLATEACCEL 0x004b
#define WM_QUERYTRACKINFO 0x004c
#define WM_QUERYBORDERSIZE 0x004d
#define WM_NEXTMENU 0x004e
#define WM_ERASEBACKGROUND 0x004f
#define WM_QUERYFRAMEINFO 0x0050
#define WM_QUERYFOCUSCHAIN 0x0051
#define WM_OWNERPOSCHANGE 0x0052
#define WM_CALCFRAMERECT 0x0053
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_ADJUSTFRAMEPOS 0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_QUERYHELPINFO 0x005b
#define WM_SETHELPINFO 0x005c
#define WM_ERROR 0x005d

/* Names for the ends of a range, meant for message filters. They share their values with real
   messages, so a switch cannot have a case for both. */
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTONCLICKFIRST 0x0071
/* Each button has three numbers in a row, down, up and double click: button 3 starts at 0x71 + 2 *
   3 = 0x77. */
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_BUTTONCLICKLAST 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007a
#define WM_VIOCHAR 0x007b
#define WM_JOURNALNOTIFY 0x007c

/* This range ends at 0x0428 and also covers messages that are not about the mouse as such, like
   WM_OPEN and WM_TEXTEDIT. */
#define WM_EXTMOUSEFIRST 0x0410
#define WM_CHORD 0x0410
#define WM_BUTTON1MOTIONSTART 0x0411
#define WM_BUTTON1MOTIONEND 0x0412
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2MOTIONSTART 0x0414
#define WM_BUTTON2MOTIONEND 0x0415
#define WM_BUTTON2CLICK 0x0416
#define WM_BUTTON3MOTIONSTART 0x0417
#define WM_BUTTON3MOTIONEND 0x0418
#define WM_BUTTON3CLICK 0x0419
#define WM_BEGINDRAG 0x0420
#define WM_ENDDRAG 0x0421
#define WM_SINGLESELECT 0x0422
#define WM_OPEN 0x0423
#define WM_CONTEXTMENU 0x0424
#define WM_CONTEXTHELP 0x0425
#define WM_TEXTEDIT 0x0426
#define WM_BEGINSELECT 0x0427
#define WM_ENDSELECT 0x0428
#define WM_EXTMOUSELAST 0x0428

#define WM_MSGBOXINIT 0x010e
#define WM_MSGBOXDISMISS 0x010f

/* Numbers from here on are free for a window class's own messages; the help text pane uses WM_USER
   + 0x700 and up. They mean something just to the class that defines them. */
#define WM_USER 0x1000

/* ---- Hit-test results ---- */
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

/* ---- WM_COMMAND sources ---- */
#define CMDSRC_OTHER 0
/* Tells where a WM_COMMAND came from; it does not change which command is meant. */
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5

typedef struct _COMMANDMSG {
    USHORT cmd;
    USHORT unused;
    USHORT source;
    USHORT fMouse;
} COMMANDMSG;

/* ---- System commands ---- */
#define SC_SIZE 0x8000
/* These share numbers with the FID_ ids, SC_MINIMIZE and FID_SYSMENU both being 0x8002. A value
   has to be read by where it comes from. */
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define SC_NEXTFRAME 0x8009
/* The numbers are hexadecimal: after 0x8009 comes 0x8010, and 0x800a to 0x800f have no name. */
#define SC_NEXTWINDOW 0x8010
#define SC_TASKMANAGER 0x8011
#define SC_HELPKEYS 0x8012
#define SC_HELPINDEX 0x8013
#define SC_HELPEXTENDED 0x8014
#define SC_SWITCHPANELIDS 0x8015
#define SC_HIDE 0x802a

/* ---- Keyboard ---- */
#define KC_NONE 0x0000
/* The character half of mp2 counts when this bit is set, and the virtual key half when
   KC_VIRTUALKEY is. A key such as Backspace is therefore tested together with its bit. */
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
/* Set when the key is let go. A handler that does not test it acts twice for one keystroke. */
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

/* WM_CHAR: mp1 = fs (low 16) | cRepeat (bits 16-23) | scancode (bits 24-31);
   mp2 = chr (low 16) | vkey (high 16). */
#define CHARMSG_FS(mp1) SHORT1FROMMP(mp1)
/* The repeat count is one byte, bits 16 to 23 of mp1, so it goes up to 255. */
#define CHARMSG_REPEAT(mp1) CHAR3FROMMP(mp1)
#define CHARMSG_SCANCODE(mp1) CHAR4FROMMP(mp1)
#define CHARMSG_CHR(mp2) SHORT1FROMMP(mp2)
/* Meaningful together with KC_VIRTUALKEY; Window_Char of the help viewer takes 0 when that bit is
   missing. */
#define CHARMSG_VKEY(mp2) SHORT2FROMMP(mp2)

/* The numbering is PM's own: Escape is 0x0f, not its ASCII code 0x1b, which is VK_DELETE in this
   list. */
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0a
#define VK_ALT 0x0b
#define VK_ALTGRAF 0x0c
#define VK_PAUSE 0x0d
#define VK_CAPSLOCK 0x0e
#define VK_ESC 0x0f
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1a
#define VK_DELETE 0x1b
#define VK_SCRLLOCK 0x1c
#define VK_NUMLOCK 0x1d
#define VK_ENTER 0x1e
#define VK_SYSRQ 0x1f
/* The function keys are consecutive, so key n is 0x1f + n: F12 is 0x1f + 12 = 0x2b. */
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2a
#define VK_F12 0x2b
/* The same number as VK_F10, so one switch cannot list both. */
#define VK_MENU VK_F10

/* ---- Accelerators ---- */
#define AF_CHAR 0x0001
/* The six bits from AF_CHAR to AF_ALT equal their KC_ counterparts. AF_LONEKEY does not: its
   0x0040 is KC_KEYUP in a WM_CHAR, where a lone key is 0x0100. */
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200

#pragma pack(push, 2)
/* Three 16-bit words, 6 bytes, as in the binary resource. */
typedef struct _ACCEL {
    USHORT fs;
    USHORT key;
    USHORT cmd;
} ACCEL, *PACCEL;

/* Four bytes of header and then cAccel entries of 6 bytes: a table of three takes 4 + 3 * 6 = 22
   bytes. */
typedef struct _ACCELTABLE {
    USHORT cAccel;
    USHORT codepage;
    /* Declared with one entry but holds cAccel of them, so sizeof gives the size of a table of
       one. */
    ACCEL aaccel[1];
} ACCELTABLE, *PACCELTABLE;
#pragma pack(pop)

/* ---- Dialog codes (WM_QUERYDLGCODE) ---- */
#define DLGC_ENTRYFIELD 0x0001
/* The codes are bits, so a control can answer with several, for example DLGC_BUTTON with
   DLGC_PUSHBUTTON. */
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

/* ---- Entry field ---- */
#define ES_LEFT 0x00000000UL
/* ES_LEFT above is zero and cannot be tested with a mask: text is left aligned when neither
   ES_CENTER nor ES_RIGHT is set. */
#define ES_CENTER 0x00000001UL
#define ES_RIGHT 0x00000002UL
#define ES_AUTOSCROLL 0x00000004UL
#define ES_MARGIN 0x00000008UL
#define ES_AUTOTAB 0x00000010UL
#define ES_READONLY 0x00000020UL
#define ES_COMMAND 0x00000040UL
#define ES_UNREADABLE 0x00000080UL
#define ES_AUTOSIZE 0x00000200UL

/* The text limit and the selection are 16-bit counts, so they reach up to 65535. Equal ends of the
   selection mean that nothing is selected. */
typedef struct _ENTRYFDATA {
    USHORT cb;
    USHORT cchEditLimit;
    USHORT ichMinSel;
    USHORT ichMaxSel;
} ENTRYFDATA, *PENTRYFDATA;

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
/* Both ends travel in one parameter, as two shorts. */
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014a
#define EM_SETREADONLY 0x014b
#define EM_SETINSERTMODE 0x014c

/* Sent to the owner in the high half of mp1 of WM_CONTROL. The codes of other controls reuse the
   numbers, so look at the control's id first. */
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

/* ---- Buttons ---- */
#define BS_PUSHBUTTON 0UL
/* The kinds from 0 to 7 are numbers and not bits: BS_3STATE is 5, which is also BS_AUTORADIOBUTTON
   joined with BS_CHECKBOX. */
#define BS_CHECKBOX 1UL
#define BS_AUTOCHECKBOX 2UL
#define BS_RADIOBUTTON 3UL
#define BS_AUTORADIOBUTTON 4UL
#define BS_3STATE 5UL
#define BS_AUTO3STATE 6UL
#define BS_USERBUTTON 7UL
/* Mask for the kind of button; compare style & BS_PRIMARYSTYLES with a kind and do not test the
   kind as a bit. */
#define BS_PRIMARYSTYLES 0x000fUL
#define BS_BITMAP 0x0040UL
#define BS_ICON 0x0080UL
#define BS_HELP 0x0100UL
#define BS_SYSCOMMAND 0x0200UL
#define BS_DEFAULT 0x0400UL
/* A mouse click leaves the focus where it was. The help viewer's buttons have it, so keys keep
   going to the text pane. */
#define BS_NOPOINTERFOCUS 0x0800UL
#define BS_NOBORDER 0x1000UL
#define BS_NOCURSORSELECT 0x2000UL
#define BS_AUTOSIZE 0x4000UL

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
/* The check states are numbers, 0 for off, 1 for on and, with the three-state kinds, 2 for the
   middle state. */
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

/* ---- Static ---- */
#define SS_TEXT 0x0001UL
/* The kinds are numbers: SS_ICON is 3, the same as SS_TEXT joined with SS_GROUPBOX, so they must
   not be combined. */
#define SS_GROUPBOX 0x0002UL
#define SS_ICON 0x0003UL
#define SS_BITMAP 0x0004UL
#define SS_FGNDRECT 0x0005UL
#define SS_HALFTONERECT 0x0006UL
#define SS_BKGNDRECT 0x0007UL
#define SS_FGNDFRAME 0x0008UL
#define SS_HALFTONEFRAME 0x0009UL
#define SS_BKGNDFRAME 0x000aUL
#define SS_SYSICON 0x000bUL
/* A real bit above the kinds, which end at 0x000b, so it can be added to any of them. */
#define SS_AUTOSIZE 0x0040UL

#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

/* ---- Text drawing ---- */
#define DT_LEFT 0x00000000UL
/* Measures and does not draw: the rectangle given to WinDrawText is changed to the space that the
   text takes. */
#define DT_QUERYEXTENT 0x00000002UL
#define DT_UNDERSCORE 0x00000010UL
#define DT_STRIKEOUT 0x00000020UL
#define DT_TEXTATTRS 0x00000040UL
#define DT_EXTERNALLEADING 0x00000080UL
#define DT_CENTER 0x00000100UL
#define DT_RIGHT 0x00000200UL
/* Zero like DT_LEFT, so it has no bit of its own; text is at the top when neither DT_VCENTER nor
   DT_BOTTOM is set. */
#define DT_TOP 0x00000000UL
#define DT_VCENTER 0x00000400UL
#define DT_BOTTOM 0x00000800UL
#define DT_HALFTONE 0x00001000UL
/* The "~" in front of a letter marks it as the mnemonic and is not drawn itself. */
#define DT_MNEMONIC 0x00002000UL
#define DT_WORDBREAK 0x00004000UL
#define DT_ERASERECT 0x00008000UL

/* ---- List box ---- */
#define LS_MULTIPLESEL 0x00000001UL
/* Here the list box holds no picture of an item; the owner is asked through WM_MEASUREITEM and
   WM_DRAWITEM. */
#define LS_OWNERDRAW 0x00000002UL
#define LS_NOADJUSTPOS 0x00000004UL
#define LS_HORZSCROLL 0x00000008UL
#define LS_EXTENDEDSEL 0x00000010UL

#define LM_QUERYITEMCOUNT 0x0160
/* Takes a position or one of LIT_END, LIT_SORTASCENDING and LIT_SORTDESCENDING, and answers with
   the index that the item got. */
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
/* Items behind the deleted one move up by one index, so a loop that deletes several should run
   from the end. */
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
/* The value kept with an item is the program's own and stays with it when sorting or deleting
   changes its index. */
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016a
#define LM_SEARCHSTRING 0x016b
#define LM_SETITEMHEIGHT 0x016c
#define LM_QUERYTOPINDEX 0x016d
#define LM_DELETEALL 0x016e

/* These numbers overlap and are read by context: -1 is LIT_NONE as an answer but LIT_END as a
   position, and -3 is LIT_ERROR or LIT_SORTDESCENDING. */
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LSS_SUBSTRING 0x0001
/* Matches at the start of an item. Case is ignored unless LSS_CASESENSITIVE is added. */
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* ---- Combo box ---- */
#define CBS_SIMPLE 0x0001UL
/* The three kinds from CBS_SIMPLE to CBS_DROPDOWNLIST exclude one another; a drop-down list lets
   the user pick but not type. */
#define CBS_DROPDOWN 0x0002UL
#define CBS_DROPDOWNLIST 0x0004UL
#define CBS_COMPATIBLE 0x0008UL

#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172

/* A combo box reports for both its parts: the EF codes come from its entry field and the LB codes
   from its list. */
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

/* ---- Scroll bar ---- */
#define SBS_HORZ 0UL
#define SBS_VERT 1UL
#define SBS_THUMBSIZE 2UL
#define SBS_AUTOTRACK 4UL
#define SBS_AUTOSIZE 0x2000UL

#define SBM_SETSCROLLBAR 0x01a0
/* The position must lie in the range that SBM_SETSCROLLBAR has set, so the range is set first. */
#define SBM_SETPOS 0x01a1
#define SBM_QUERYPOS 0x01a2
#define SBM_QUERYRANGE 0x01a3
/* The thumb's size is a visible amount and a total; together they give the share of the bar that
   it covers. */
#define SBM_SETTHUMBSIZE 0x01a6

#define SB_LINEUP 1
#define SB_LINEDOWN 2
/* Left and up share the number 1, right and down 2. Whether WM_HSCROLL or WM_VSCROLL brought it
   tells which is meant. */
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
/* Comes again and again while the thumb is dragged; SB_SLIDERPOSITION comes once when it is let
   go. */
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

/* ---- Title bar ---- */
#define TBM_SETHILITE 0x01e3
#define TBM_QUERYHILITE 0x01e4

/* ---- Menus ---- */
#define MS_ACTIONBAR 0x00000001UL
#define MS_TITLEBUTTON 0x00000002UL
#define MS_VERTICALFLIP 0x00000004UL
#define MS_CONDITIONALCASCADE 0x00000040UL

/* Bits that are joined: an item with text that opens a submenu is 0x0001 + 0x0010 = 0x0011, as the
   help viewer's action bar writes it. */
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
/* The item reports through WM_SYSCOMMAND and not WM_COMMAND. */
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

/* Attributes are the state of an item, kept apart from its MIS_ style. MIA_HILITED is the top bit
   of 16, so hold them in a USHORT and not in a SHORT. */
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

/* Four names for -1: the end of the list as a position, and as an answer no item or a failure. */
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)

/* Most of these take the item's id in the low half of mp1 and, in the high half, whether submenus
   are searched too. */
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018a
#define MM_QUERYITEMTEXT 0x018b
#define MM_QUERYITEMTEXTLENGTH 0x018c
#define MM_SETITEMHANDLE 0x018d
#define MM_SETITEMTEXT 0x018e
#define MM_ITEMPOSITIONFROMID 0x018f
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
/* mp2 holds the mask of attributes to change in its low half and their new values in its high
   half, so the other attributes stay as they are. */
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
#define MM_QUERYITEMRECT 0x0194

/* The members add up to 16 bytes without padding. hItem has 32 bits, so a pointer does not fit in
   it. */
typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

/* ---- Presentation parameters ---- */
#define PP_FOREGROUNDCOLOR 1L
/* Up to 14 the odd numbers take an RGB value and the even ones after them a colour index for the
   same part. */
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR 13L
#define PP_BORDERCOLORINDEX 14L
/* The value is text: the point size, a dot and the face name, as in "10.Helv". */
#define PP_FONTNAMESIZE 15L
#define PP_FONTHANDLE 16L
#define PP_USER 0x8000L

/* Stops the search at the window itself; without it the owners are asked too. */
#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
/* All four flags: 1 + 2 + 4 + 8 = 0x000f. */
#define QPF_VALIDFLAGS 0x000f

/* ab stands for cb bytes although it is declared with one, so the next parameter is found from cb
   and not by sizeof. */
typedef struct _PARAM {
    ULONG id;
    ULONG cb;
    BYTE ab[1];
} PARAM, *PPARAM;

typedef struct _PRESPARAMS {
    ULONG cb;
    /* The entries differ in length, so aparam[1] is not the second parameter; step from one to the
       next by its cb. */
    PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

/* ---- Colours ---- */
#define CLR_ERROR (-255L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
/* White and black in any palette; the other negative values are special and do not name a place in
   the colour table. */
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

/* The system colours run from -50 to -10 and the CLR_ values from CLR_FALSE at -5 upward, so one
   LONG argument, as in WinFillRect, can take either kind. */
#define SYSCLR_SHADOWHILITEBGND (-50L)
#define SYSCLR_SHADOWHILITEFGND (-49L)
#define SYSCLR_SHADOWTEXT (-48L)
#define SYSCLR_ENTRYFIELD (-47L)
#define SYSCLR_MENUDISABLEDTEXT (-46L)
#define SYSCLR_MENUHILITE (-45L)
#define SYSCLR_MENUHILITEBGND (-44L)
#define SYSCLR_PAGEBACKGROUND (-43L)
#define SYSCLR_FIELDBACKGROUND (-42L)
#define SYSCLR_BUTTONLIGHT (-41L)
#define SYSCLR_BUTTONMIDDLE (-40L)
#define SYSCLR_BUTTONDARK (-39L)
#define SYSCLR_BUTTONDEFAULT (-38L)
#define SYSCLR_TITLEBOTTOM (-37L)
#define SYSCLR_SHADOW (-36L)
#define SYSCLR_ICONTEXT (-35L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_OUTPUTTEXT (-27L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWTEXT (-17L)
#define SYSCLR_TITLETEXT (-16L)
#define SYSCLR_ACTIVEBORDER (-15L)
#define SYSCLR_INACTIVEBORDER (-14L)
#define SYSCLR_APPWORKSPACE (-13L)
#define SYSCLR_HELPBACKGROUND (-12L)
#define SYSCLR_HELPTEXT (-11L)
#define SYSCLR_HELPHILITE (-10L)
/* The count of the indices above: from -50 to -10 there are 41. */
#define SYSCLR_CSYSCOLORS 41L

/* WinSetSysColors formats: pairs of (SYSCLR_ index, RGB), or RGB values for
   consecutive indices from clrFirst. */
#define LCOLF_DEFAULT 0L
/* The array holds index and value in turn, so its element count is twice the number of colours. */
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define SCS_INHIBITREPAINT 0x0001L

/* ---- System values ---- */
#define SV_SWAPBUTTON 0
/* The numbers have gaps, such as 7 and 8, so a loop over them meets values without a name. */
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_FIRSTSCROLLRATE 10
#define SV_SCROLLRATE 11
#define SV_WARNINGFREQ 13
#define SV_NOTEFREQ 14
#define SV_ERRORFREQ 15
#define SV_WARNINGDURATION 16
#define SV_NOTEDURATION 17
#define SV_ERRORDURATION 18
/* Sizes are in pixels. CreateHelpViewer uses this pair to keep its frame on the screen. */
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_CMOUSEBUTTONS 43
#define SV_CXALIGN 51
#define SV_CYALIGN 52
#define SV_CTIMERS 71

/* ---- Pointers ---- */
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22
/* Equal to the highest number above and not the count of names: 15 to 17 have none. */
#define SPTR_CPTR 22

/* ---- Hooks ---- */
#define HK_SENDMSG 0
#define HK_INPUT 1
#define HK_MSGFILTER 2
#define HK_JOURNALRECORD 3
#define HK_JOURNALPLAYBACK 4
#define HK_HELP 5

/* Stands for the calling thread's own queue where a hook call wants a queue. */
#define HMQ_CURRENT ((HMQ)1)

#define MSGF_DIALOGBOX 1
#define MSGF_MESSAGEBOX 2
#define MSGF_TRACK 8
/* platform: the menu's and the standard file dialog's own modal loops */
#define MSGF_MENU 9
#define MSGF_FILEDLG 10

/* HK_INPUT: BOOL EXPENTRY InputHook(HAB, PQMSG, ULONG fs) — TRUE discards the message.
   HK_MSGFILTER: BOOL EXPENTRY MsgFilterHook(HAB, PQMSG, ULONG msgf) — TRUE discards it. */
typedef BOOL(EXPENTRY* PFNINPUTHOOK)(HAB, PQMSG, ULONG);
/* WinSetHook takes a plain PFN, so nothing but the iHook value ties this signature to the
   function; a wrong pairing compiles. */
typedef BOOL(EXPENTRY* PFNMSGFILTERHOOK)(HAB, PQMSG, ULONG);

/* WinPeekMsg takes the message off the queue with this; with PM_NOREMOVE the same message is found
   again by the next call. */
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

/* ---- Message boxes ---- */
#define MB_OK 0x0000
/* Each hexadecimal digit is a field of its own: buttons, icon, default button, then the box's
   behaviour. MB_OK | MB_ERROR | MB_MOVEABLE is 0x4040. */
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
/* The same value as MB_ICONEXCLAMATION. Several icons have such a second name, and MB_ERROR
   reaches 0x0040 by way of MB_CRITICAL. */
#define MB_CUAWARNING 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_CUACRITICAL 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_CUAWARNING
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_CUACRITICAL
#define MB_ERROR MB_CRITICAL
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MB_NONMODAL 0x8000

#define MBID_OK 1
/* MBID_OK and MBID_CANCEL equal DID_OK and DID_CANCEL; from 3 on the numbers belong to message
   boxes. */
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
/* The answer when no box could be shown, so it must not be taken for a button. */
#define MBID_ERROR 0xffff

/* ---- Alarms ---- */
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

/* ---- Clipboard ---- */
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DSPTEXT 3
#define CF_DSPBITMAP 4
#define CF_METAFILE 5
#define CF_DSPMETAFILE 6
#define CF_PALETTE 9

/* The CFI_ values are bits. Text goes with CFI_POINTER, since the data is then an address, and a
   bitmap with CFI_HANDLE. */
#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_HANDLE 0x0200
#define CFI_POINTER 0x0400

/* ---- Window list ---- */
#define MAXNAMEL 60
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
/* Belongs to fbJump and has the same value as SWL_INVISIBLE, which belongs to uchVisibility. */
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

/* Describes one line of the window list; WinAddSwitchEntry returns the handle that is later needed
   to remove it. */
typedef struct _SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    PID idProcess;
    ULONG idSession;
    ULONG uchVisibility;
    ULONG fbJump;
    /* 64 bytes in all: a title of MAXNAMEL characters leaves room for its NUL. */
    CHAR szSwtitle[MAXNAMEL + 4];
    ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

/* ---- Resources ---- */
#define RT_POINTER 1
/* The numbers are part of the binary resource format, so they must not be changed or reused. */
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_FONTDIR 6
#define RT_FONT 7
#define RT_ACCELTABLE 8
#define RT_RCDATA 9
#define RT_MESSAGE 10
#define RT_DLGINCLUDE 11
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19

/* Dialog template (the binary PM format). Offsets count from the start of
   the template; 0xffff means none. A built-in class is stored with
   cchClassName 0 and offClassName the low half of its WC_ value. */
#pragma pack(push, 2)
typedef struct _DLGTITEM {
    /* An item takes 30 bytes because of the packing to 2; with normal alignment the ULONG would
       round it up to 32 and every later item would be read from the wrong place. */
    USHORT fsItemStatus;
    USHORT cChildren;
    /* Zero marks a built-in class; offClassName is then the class number and not an offset. */
    USHORT cchClassName;
    USHORT offClassName;
    USHORT cchText;
    USHORT offText;
    ULONG flStyle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    USHORT id;
    USHORT offPresParams;
    USHORT offCtlData;
} DLGTITEM, *PDLGTITEM;

/* The header takes 14 bytes and each item 30, so a template of three items reaches its text at 14
   + 3 * 30 = 104 when the text follows directly. */
typedef struct _DLGTEMPLATE {
    /* The length and all offsets are 16 bits wide, which keeps a template below 64 KiB. */
    USHORT cbTemplate;
    USHORT type;
    USHORT codepage;
    /* Read the items from this offset; the array at the end merely shows their type. */
    USHORT offadlgti;
    USHORT fsTemplateStatus;
    USHORT iItemFocus;
    USHORT coffPresParams;
    DLGTITEM adlgti[1];
} DLGTEMPLATE, *PDLGTEMPLATE;
#pragma pack(pop)

/* ---- Fonts and GPI ---- */
#define FACESIZE 32

/* Has no packing and ends in three LONGs, so GpiQueryFontMetrics is given sizeof and fills as much
   as that length allows. */
typedef struct _FONTMETRICS {
    /* Both names have 32 bytes with their NUL, which leaves 31 characters. */
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    /* Point sizes are in tenths of a point: 12 points are 120. */
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
} FONTMETRICS, *PFONTMETRICS;

/* The old header, 12 bytes with 16-bit sizes. cbFix at the start tells it from the newer one. */
typedef struct _BITMAPINFOHEADER {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;

/* The header of a bitmap made in memory (GpiCreateBitmap). Rows are stored
   bottom row first, each padded to a multiple of four bytes; a 24-bit
   pixel is blue, green, red. */
typedef struct _BITMAPINFOHEADER2 {
    /* The size of the header itself, 64 for the whole structure; a reader uses it to learn which
       members are present. */
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

/* Blue comes first and the fourth byte is not a colour, so a table entry takes 4 bytes while a
   24-bit pixel takes 3. */
typedef struct _RGB2 {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
} RGB2, *PRGB2;

/* The members up to ulIdentifier repeat BITMAPINFOHEADER2 in the same order, and the colour table
   follows them at byte 64. */
typedef struct _BITMAPINFO2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
    RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

#define CBM_INIT 0x0004L /* GpiCreateBitmap: fill the bitmap from pbInitData */

/* Zero for failure and one for success, so results from Gpi calls can also be tested as a BOOL. */
#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)

#define DB_PATCOPY 0x0000
#define DB_PATINVERT 0x0001
#define DB_DESTINVERT 0x0002
#define DB_AREAMIXMODE 0x0003
/* Mask for the three low bits, in which DB_PATCOPY to DB_AREAMIXMODE are numbers and not bits. */
#define DB_ROP 0x0007
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010
#define DB_STANDARD 0x0100
#define DB_DLGBORDER 0x0200

#define DBM_NORMAL 0x0000
#define DBM_INVERT 0x0001
#define DBM_HALFTONE 0x0002
/* Without it the target is a point and the bitmap keeps its size; with it the target is read as a
   rectangle. */
#define DBM_STRETCH 0x0004
#define DBM_IMAGEATTRS 0x0008

#define DP_NORMAL 0x0000
#define DP_HALFTONED 0x0001
#define DP_INVERTED 0x0002
#define DP_MINI 0x0004

#define DRO_FILL 1L
#define DRO_OUTLINE 2L
/* The sum of DRO_FILL and DRO_OUTLINE, so the box gets both. */
#define DRO_OUTLINEFILL 3L

#define LINETYPE_DEFAULT 0L
#define LINETYPE_DOT 1L
#define LINETYPE_SHORTDASH 2L
#define LINETYPE_SOLID 7L
#define LINETYPE_ALTERNATE 9L

#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
/* The place where a string written directly after this one would begin. */
#define TXTBOX_CONCAT 4L
/* The number of points, so an array for GpiQueryTextBox is declared with TXTBOX_COUNT elements. */
#define TXTBOX_COUNT 5L

/* ---- Printing ---- */
typedef PSZ* PDEVOPENDATA;
/* Passed as PDEVOPENDATA, an array of pointers, with a count of how many are valid. All nine
   members are pointers, so their order is the array's order: reaching pszDataType needs a count of
   4, pszSpoolerParams one of 8. */
typedef struct _DEVOPENSTRUC {
    PSZ pszLogAddress;
    PSZ pszDriverName;
    PVOID pdriv;
    PSZ pszDataType;
    PSZ pszComment;
    PSZ pszQueueProcName;
    PSZ pszQueueProcParams;
    PSZ pszSpoolerParams;
    PSZ pszNetworkParams;
} DEVOPENSTRUC, *PDEVOPENSTRUC;

/* A queued context goes through the spooler. OD_INFO answers questions about the device but prints
   nothing. */
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L

#define DEV_ERROR 0L
#define DEV_OK 1L
#define DEV_BAD_PARAMETERS 2L

#define CAPS_FAMILY 0L
#define CAPS_IO_CAPS 1L
#define CAPS_TECHNOLOGY 2L
#define CAPS_DRIVER_VERSION 3L
#define CAPS_WIDTH 4L
/* Follows CAPS_WIDTH, so DevQueryCaps with a start of CAPS_WIDTH and a count of 2 fetches both. */
#define CAPS_HEIGHT 5L

#define CAPS_TECH_UNKNOWN 0L
#define CAPS_TECH_VECTOR_PLOTTER 1L
#define CAPS_TECH_RASTER_DISPLAY 2L
#define CAPS_TECH_RASTER_PRINTER 3L
#define CAPS_TECH_RASTER_CAMERA 4L
#define CAPS_TECH_POSTSCRIPT 5L
/* Beyond PM's indices, for printers: what the queue does with the data it
   is sent (CAPS_DATA_ flags), and whether its printer takes PCL (1 yes,
   0 no, -1 not known); the second may ask the printer itself. */
#define CAPS_PRINTER_DATA 100L
#define CAPS_PRINTER_PCL 101L
#define CAPS_DATA_RAW_POSTSCRIPT 0x0001L      /* the printer takes PostScript as it is */
#define CAPS_DATA_CONVERTS_POSTSCRIPT 0x0002L /* the spooler converts PM_Q_POSTSCRIPT for it */
#define CAPS_DATA_RAW_QUEUE 0x0004L           /* a raw queue: nothing is known of its printer */

#define CAPS_IO_DUMMY 1L
#define CAPS_IO_SUPPORTS_OP 2L
#define CAPS_IO_SUPPORTS_IP 3L
#define CAPS_IO_SUPPORTS_IO 4L

/* Zero, the same as a null HSPL, so a failed SplQmOpen can be tested against it. */
#define SPL_ERROR 0L
#define SPL_OK 1L

#define HINI_PROFILE ((HINI)0)
/* The handle is 32 bits wide, so -1 becomes 0xFFFFFFFF. These values name a profile without
   opening one. */
#define HINI_USERPROFILE ((HINI)-1L)
#define HINI_SYSTEMPROFILE ((HINI)-2L)
#define HINI_USER HINI_USERPROFILE
#define HINI_SYSTEM HINI_SYSTEMPROFILE

/* ---- Help manager ---- */
typedef USHORT* PHELPSUBTABLE;
/* In memory the table holds a pointer and takes 24 bytes with its padding. A binary table in a
   resource cannot simply be cast to it. */
typedef struct _HELPTABLE {
    USHORT idAppWindow;
    PHELPSUBTABLE phstHelpSubTable;
    USHORT idExtPanel;
} HELPTABLE, *PHELPTABLE;

typedef struct _HELPINIT {
    /* The size of the structure in bytes, set by the program before the call. */
    ULONG cb;
    /* Written by WinCreateHelpInstance: 0, or an HMERR_ code that says why help does not work. */
    ULONG ulReturnCode;
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

/* Says how HM_DISPLAY_HELP is to read its first parameter: as a panel number, or with HM_PANELNAME
   as a pointer to a name. */
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

#define HM_MSG_BASE 0x0220
#define HM_DISMISS_WINDOW 0x0221
#define HM_DISPLAY_HELP 0x0222
#define HM_EXT_HELP 0x0223
/* A second name for HM_EXT_HELP with the same number, so a switch can list one of the two. */
#define HM_GENERAL_HELP HM_EXT_HELP
#define HM_SET_ACTIVE_WINDOW 0x0224
#define HM_LOAD_HELP_TABLE 0x0225
#define HM_CREATE_HELP_TABLE 0x0226
#define HM_SET_HELP_WINDOW_TITLE 0x0227
#define HM_SET_SHOW_PANEL_ID 0x0228
#define HM_REPLACE_HELP_FOR_HELP 0x0229
#define HM_HELP_INDEX 0x022a
#define HM_HELP_CONTENTS 0x022b
#define HM_KEYS_HELP 0x022c
#define HM_SET_HELP_LIBRARY_NAME 0x022d
#define HM_ERROR 0x022e
#define HM_HELPSUBITEM_NOT_FOUND 0x022f
#define HM_QUERY_KEYS_HELP 0x0230
#define HM_TUTORIAL 0x0231
#define HM_EXT_HELP_UNDEFINED 0x0232
#define HM_ACTIONBAR_COMMAND 0x0233
#define HM_INFORM 0x0234
#define HM_SET_OBJCOM_WINDOW 0x0238
#define HM_UPDATE_OBJCOM_WINDOW_CHAIN 0x0239
#define HM_QUERY_DDF_DATA 0x023a
#define HM_INVALIDATE_DDF_DATA 0x023b
#define HM_QUERY 0x023c
#define HM_SET_COVERPAGE_SIZE 0x023d

#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)

/* Codes from 0x1001 are about windows and instances, those from 0x2001 about the library and its
   content. */
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001UL
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002UL
#define HMERR_INVALID_ASSOC_HELP_INST 0x00001003UL
#define HMERR_INVALID_DESTROY_HELP_INST 0x00001004UL
#define HMERR_NO_HELP_INST_IN_CHAIN 0x00001005UL
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x00001006UL
#define HMERR_INVALID_QUERY_APP_WND 0x00001007UL
#define HMERR_HELP_INST_CALLED_INVALID 0x00001008UL
#define HMERR_HELPTABLE_UNDEFINE 0x00001009UL
#define HMERR_HELP_INSTANCE_UNDEFINE 0x0000100aUL
#define HMERR_HELPITEM_NOT_FOUND 0x0000100bUL
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x0000100cUL
#define HMERR_HELPSUBITEM_NOT_FOUND 0x0000100dUL
#define HMERR_INDEX_NOT_FOUND 0x00002001UL
#define HMERR_CONTENT_NOT_FOUND 0x00002002UL
/* ReadLibrary gives this for a file that cannot be opened or is not a regular one,
   HMERR_READ_LIB_FILE for one that fails to read or is over 16 MiB, and HMERR_INVALID_LIB_FILE for
   faulty tags. */
#define HMERR_OPEN_LIB_FILE 0x00002003UL
#define HMERR_READ_LIB_FILE 0x00002004UL
#define HMERR_CLOSE_LIB_FILE 0x00002005UL
#define HMERR_INVALID_LIB_FILE 0x00002006UL
#define HMERR_NO_MEMORY 0x00002007UL
#define HMERR_ALLOCATE_SEGMENT 0x00002008UL
#define HMERR_FREE_MEMORY 0x00002009UL
/* The count goes on in hexadecimal from 0x2009 to 0x2010, which leaves 0x200a to 0x200f without a
   name. */
#define HMERR_PANEL_NOT_FOUND 0x00002010UL
#define HMERR_DATABASE_NOT_OPEN 0x00002011UL

/* ---- Standard file dialog ---- */
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#define FDS_CENTER 0x00000001UL
#define FDS_CUSTOM 0x00000002UL
#define FDS_FILTERUNION 0x00000004UL
#define FDS_HELPBUTTON 0x00000008UL
#define FDS_APPLYBUTTON 0x00000010UL
#define FDS_PRELOAD_VOLINFO 0x00000020UL
#define FDS_MODELESS 0x00000040UL
#define FDS_INCLUDE_EAS 0x00000080UL
/* A dialog is either this or FDS_SAVEAS_DIALOG, not both. */
#define FDS_OPEN_DIALOG 0x00000100UL
#define FDS_SAVEAS_DIALOG 0x00000200UL
#define FDS_MULTIPLESEL 0x00000400UL
#define FDS_ENABLEFILELB 0x00000800UL

typedef PSZ APSZ[1];
/* Points to an array of string pointers, so entry i is (*p)[i]; p[i] agrees with it in address but
   has the array type. */
typedef APSZ* PAPSZ;

/* Carries data both ways: the program fills it before WinFileDlg, which writes the user's choice
   into the same structure. */
typedef struct _FILEDLG {
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    /* The id of the button that ended the dialog; the name is a choice of the user when this is
       DID_OK. */
    LONG lReturn;
    LONG lSRC;
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PAPSZ papszITypeList;
    PSZ pszIDrive;
    PAPSZ papszIDriveList;
    HMODULE hMod;
    /* Sets the name or filter shown first and receives the full name chosen. The 260 bytes include
       the NUL. */
    CHAR szFullFile[CCHMAXPATH];
    /* Used with FDS_MULTIPLESEL, when one name is not enough; ulFQFCount tells how many entries it
       has. */
    PAPSZ papszFQFile;
    ULONG ulFQFCount;
    USHORT usDlgId;
    SHORT x;
    SHORT y;
    SHORT sEAType;
} FILEDLG, *PFILEDLG;

/* ---- Base services ---- */
#define EXIT_THREAD 0
#define EXIT_PROCESS 1

/* Zero, the lack of any attribute, so it cannot be found with a mask. */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

#define OPEN_ACTION_FAIL_IF_NEW 0x0000
/* The low digit says what to do with a file that exists and the next digit what to do when there
   is none. To create or replace is 0x0010 | 0x0002 = 0x0012. */
#define OPEN_ACTION_CREATE_IF_NEW 0x0010
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002

#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
/* The access is a number from 0 to 2 in the low digit, and the sharing mode is joined to it. */
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
/* The sharing modes are numbers in the second digit: 0x0030 is a mode of its own, though it equals
   the two before it joined. Give exactly one. */
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000

/* DosOpen reports one of these three through pulAction, so a program can tell a new file from one
   that was there. */
#define FILE_EXISTED 0x0001
#define FILE_CREATED 0x0002
#define FILE_TRUNCATED 0x0003

#define FIL_STANDARD 1
#define FIL_QUERYFULLNAME 5 /* DosQueryPathInfo: the full name, links resolved */

/* Sixteen bits in all. The year counts from 1980, so 2024 is stored as 44, and 7 bits reach to
   2107. */
typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7;
} FDATE;
/* Seconds are stored halved to fit into 5 bits: 13:45:31 becomes 13, 45 and 15, and reads back as
   30 seconds. */
typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME;

/* Three pairs of date and time take 12 bytes and the three ULONGs another 12. cbFile has 32 bits,
   so it counts to just under 4 GiB. */
typedef struct _FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
} FILESTATUS3, *PFILESTATUS3;

/* The structure is not defined in this header, so a program can pass the pointer on, in practice
   NULL, but cannot build one. */
typedef struct _EAOP2* PEAOP2;

#define PAG_READ 0x00000001UL
#define PAG_WRITE 0x00000002UL
#define PAG_EXECUTE 0x00000004UL
#define PAG_GUARD 0x00000008UL
#define PAG_COMMIT 0x00000010UL
#define PAG_DECOMMIT 0x00000020UL
#define OBJ_TILE 0x00000040UL
#define OBJ_PROTECTED 0x00000080UL
#define OBJ_GETTABLE 0x00000100UL
#define OBJ_GIVEABLE 0x00000200UL
/* All three kinds of access: 1 + 2 + 4 = 7. */
#define fPERM (PAG_EXECUTE | PAG_READ | PAG_WRITE)

typedef struct _TIB2 {
    ULONG tib2_ultid;
    ULONG tib2_ulpri;
} TIB2, *PTIB2;

typedef struct _TIB {
    PVOID tib_pexchain;
    PVOID tib_pstack;
    PVOID tib_pstacklimit;
    /* The thread's id is not in TIB itself but one step further, in tib_ptib2->tib2_ultid. */
    PTIB2 tib_ptib2;
    ULONG tib_version;
    ULONG tib_ordinal;
} TIB, *PTIB;

typedef struct _PIB {
    ULONG pib_ulpid;
    ULONG pib_ulppid;
    ULONG pib_hmte;
    PCHAR pib_pchcmd;
    PCHAR pib_pchenv;
    ULONG pib_flstatus;
    ULONG pib_ultype;
} PIB, *PPIB;

/* ---- Error codes ---- */
#define NO_ERROR 0
/* ERROR_ codes are returned directly by the Dos calls, while the PMERR_ codes are fetched with
   WinGetLastError after a Win call has failed. */
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_ACCESS 12
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_EOF 38
#define ERROR_INVALID_PARAMETER 87
#define ERROR_OPEN_FAILED 110
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_INVALID_CODE_PAGE 470
#define ERROR_INVALID_ADDRESS 487
#define ERROR_RESOURCE_NOT_FOUND 1812

/* WinGetLastError codes. The severity is not encoded: the value is the code. */
#define PMERR_OK 0x0000
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_CALL_FROM_WRONG_THREAD 0x1009
#define PMERR_RESOURCE_NOT_FOUND 0x100a
#define PMERR_INVALID_STRING_PARM 0x100b
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_NO_MSG_QUEUE 0x1036
#define PMERR_QUEUE_FULL 0x1037          /* platform: a post to a full queue */
#define PMERR_INVALID_HAB 0x1038         /* platform */
#define PMERR_NOT_IN_A_PM_SESSION 0x1039 /* platform: no display for the host driver */
#define PMERR_HOOK_NOT_FOUND 0x103a      /* platform */
#define PMERR_CLASS_NOT_FOUND 0x103b     /* platform */
#define PMERR_INVALID_HACCEL 0x103c      /* platform */
#define PMERR_CLIPBOARD_NOT_OPEN 0x103d  /* platform */
#define PMERR_CLIPBOARD_BUSY 0x103e      /* platform: already open on this thread */
#define PMERR_CLIPBOARD_NO_DATA 0x103f   /* platform: no data of that format */
#define PMERR_INVALID_HSWITCH 0x1040     /* platform: not a window-list entry */
/* platform, a warning: WinQueryClipbrdData gave the text only up to a NUL
   it held, or its first 64 MiB */
#define PMERR_CLIPBOARD_TEXT_CUT 0x1041
#define PMERR_INVALID_HPS 0x207f
#define PMERR_INVALID_HBITMAP 0x2085
#define PMERR_INVALID_HPTR 0x101b
#define PMERR_INVALID_HDC 0x2080
/* Profile (platform): the application or key is not in the profile. */
#define PMERR_NOT_IN_IDX 0x1301
#define PMERR_INVALID_INI_FILE_HANDLE 0x1302
/* Printing (platform). */
#define PMERR_SPL_NO_DEFAULT_PRINTER 0x4001    /* the spooler has no default printer */
#define PMERR_SPL_SPOOLER_NOT_REACHABLE 0x4002 /* the print server does not answer */
#define PMERR_SPL_QUEUE_NOT_FOUND 0x4003       /* the queue named does not exist */
#define PMERR_SPL_WRITE_FAILED 0x4004          /* the job's data or its end was not accepted */
#define PMERR_SPL_JOB_NOT_STARTED 0x4005   /* no job started: refused (queue not accepting), or none open */
#define PMERR_SPL_INVALID_HSPL 0x4006      /* not an open queue handle */
#define PMERR_SPL_INV_DATATYPE 0x4007      /* a data type other than PM_Q_RAW and PM_Q_POSTSCRIPT */
#define PMERR_SPL_PRINTER_NOT_READY 0x4008 /* a queue made for a printer on the network never took jobs */

/* ---- API: start and end ---- */
HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
/* Comes after WinInitialize and before the first window of the thread. At the end the order is
   reversed: destroy the queue, then call WinTerminate. */
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy);
/* Ask directly after the call that failed, as a later failure puts its own code in the same place. */
ERRORID APIENTRY WinGetLastError(HAB hab);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);

/* ---- API: messages ---- */
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                         ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
/* Returns after the receiver has handled the message, so a parameter may point to a local variable
   of the caller. */
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Returns before the message is handled, so anything a parameter points to must live on until
   then; a local variable does not. */
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
/* Takes the same values as WinSetHook, as hook and queue are identified by them. */
BOOL APIENTRY WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
BOOL APIENTRY WinCallMsgFilter(HAB hab, PQMSG pqmsg, ULONG msgf);
BOOL APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl);
ULONG APIENTRY WinQueryMsgTime(HAB hab);
/* The timer reports through WM_TIMER, which waits in line with other messages, so the interval is
   a least time and not an exact one. */
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

/* ---- API: windows ---- */
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
BOOL APIENTRY WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
/* The parent decides where the window lies and is clipped; the owner receives its notifications.
   They are two arguments because they may differ. */
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                              LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                              PVOID pCtlData, PVOID pPresParams);
/* Returns the frame and gives the client through phwndClient. The client has been through
   WM_CREATE by then, so its window data can be used at once. */
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                                 PHWND phwndClient);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
/* cswp is the number of SWP structures in the array, not a size in bytes. */
BOOL APIENTRY WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
/* Looks among the children of the parent given. The help viewer therefore goes from the frame to
   the client first and from there to a button. */
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
/* Carries 32 bits. An address kept in the window data needs the Ptr calls, or its upper half is
   lost. */
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
/* Writes 8 bytes, so index 0 needs a class registered with at least 8 bytes of window data, and
   the next free index is 8. */
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
/* Changes the bits named in flMask to their values in flData and leaves the others as they are. */
BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);
/* Returns the procedure that was in place. The new one must keep it and call it for what it does
   not handle itself. */
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
/* cchBufferMax is the size of the buffer with the NUL, so 128 bytes take 127 characters. */
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
/* Does not count the NUL; allocate one byte more than the answer. */
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
/* A RECTL is laid out as two POINTLs, so a rectangle can be converted by passing it with a count
   of 2. */
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HENUM APIENTRY WinBeginEnumWindows(HWND hwnd);
HWND APIENTRY WinGetNextWindow(HENUM henum);
/* Ends what WinBeginEnumWindows began and frees its handle; it is needed also when a loop is left
   early. */
BOOL APIENTRY WinEndEnumWindows(HENUM henum);
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
/* Looks for id1 and id2 and reports through pulId which was found, so one call covers a colour
   given as RGB or as an index. */
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                                 ULONG fs);
BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id);
LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);
BOOL APIENTRY WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclr,
                              PLONG pclr);
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);
HWND APIENTRY WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop);
/* With fClient TRUE it turns a frame's rectangle into that of its client, with FALSE the other way
   round; the latter helps to size a frame for a wanted client. */
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);

BOOL APIENTRY WinSetRect(HAB hab, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
BOOL APIENTRY WinSetRectEmpty(HAB hab, PRECTL prcl);
BOOL APIENTRY WinCopyRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc);
BOOL APIENTRY WinOffsetRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
BOOL APIENTRY WinInflateRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
BOOL APIENTRY WinIntersectRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2);
BOOL APIENTRY WinUnionRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2);
BOOL APIENTRY WinPtInRect(HAB hab, const RECTL* prcl, const POINTL* pptl);
BOOL APIENTRY WinIsRectEmpty(HAB hab, const RECTL* prcl);
BOOL APIENTRY WinEqualRect(HAB hab, const RECTL* prcl1, const RECTL* prcl2);

/* ---- API: focus, activation, capture ---- */
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
BOOL APIENTRY WinFocusChange(HWND hwndDesktop, HWND hwndSetFocus, ULONG flFocusChange);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetSysModalWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQuerySysModalWindow(HWND hwndDesktop);
/* While a window has the capture, mouse messages go to it wherever the pointer is. A call with
   NULLHANDLE gives it up. */
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

/* ---- API: painting ---- */
BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
/* Stores the part that needs painting in prclPaint and marks it as done. WinEndPaint must follow;
   a WM_PAINT handler without this pair would be called again. */
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
HPS APIENTRY WinGetPS(HWND hwnd);
HPS APIENTRY WinGetScreenPS(HWND hwndDesktop);
/* For spaces from WinGetPS and WinGetScreenPS; one from WinBeginPaint goes back through
   WinEndPaint. */
BOOL APIENTRY WinReleasePS(HPS hps);
BOOL APIENTRY WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
/* A cchText of -1 means that the text ends with a NUL. The rectangle is not const because
   DT_QUERYEXTENT writes to it. */
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                          ULONG flCmd);
BOOL APIENTRY WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                            ULONG flCmd);
BOOL APIENTRY WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* pwrcSrc, const POINTL* pptlDst,
                            LONG clrFore, LONG clrBack, ULONG fl);
BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryColor(HPS hps);
BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryBackColor(HPS hps);
BOOL APIENTRY GpiSetLineType(HPS hps, LONG lLineType);
/* Sets the current position. GpiLine and GpiBox draw from there to the point they are given, so
   their result depends on the call before. */
BOOL APIENTRY GpiMove(HPS hps, const POINTL* pptl);
LONG APIENTRY GpiLine(HPS hps, const POINTL* pptl);
LONG APIENTRY GpiBox(HPS hps, LONG lControl, const POINTL* pptl, LONG lHRound, LONG lVRound);
LONG APIENTRY GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCCH pchString);
/* lCount1 is the length of the string and lCount2 the number of points wanted, TXTBOX_COUNT for
   all of them. */
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);
HBITMAP APIENTRY GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
/* Only 24-bit bitmaps (cPlanes 1, cBitCount 24) are made here. */
HBITMAP APIENTRY GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                                 PBITMAPINFO2 pbmiInfoTable);
BOOL APIENTRY GpiDeleteBitmap(HBITMAP hbm);
BOOL APIENTRY GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);

/* ---- API: resources ---- */
APIRET APIENTRY DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
/* Takes the address that DosGetResource gave, not a copy of the data. */
APIRET APIENTRY DosFreeResource(PVOID pb);
APIRET APIENTRY DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb);
LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
/* lpmt is a menu template in binary form, such as the help viewer builds in memory or a program
   finds in its resources. */
HWND APIENTRY WinCreateMenu(HWND hwndParent, PVOID lpmt);
HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
HACCEL APIENTRY WinCreateAccelTable(HAB hab, PACCELTABLE pAccelTable);
BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel);
BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL APIENTRY WinQueryAccelTable(HAB hab, HWND hwndFrame);
/* A result of TRUE means that the key has become a command, so the message must not be handled as
   a key as well. */
BOOL APIENTRY WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

/* ---- API: boxes ---- */
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                             ULONG flStyle);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);
HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

/* ---- API: window list ---- */
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl);
/* Returns 0 for success, the opposite sense of the BOOL calls around it. */
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw);

/* ---- API: code pages ---- */
/* Text is one byte a character in the process code page. cp 0 names it. */
/* arCP[0] receives the process code page; *pcCP the bytes filled in. */
APIRET APIENTRY DosQueryCp(ULONG cb, PULONG arCP, PULONG pcCP);
/* ERROR_INVALID_CODE_PAGE, with nothing changed, for a code page that is
   unknown or not one byte a character. */
APIRET APIENTRY DosSetProcessCp(ULONG cp);
/* A character cpDst lacks becomes its one-letter stand-in (Ł L), else '?',
   and the result is FALSE; so is it for an unknown code page. */
UCHAR APIENTRY WinCpTranslateChar(HAB hab, ULONG cpSrc, UCHAR chSrc, ULONG cpDst);
/* Byte for byte, up to the NUL or cchDestMax - 1 bytes, always
   terminated. FALSE when a character had no place in cpDst (it became its
   stand-in) or a code page is unknown (nothing is written but the NUL).
   Either side may also be CP_UTF8: then the text is converted as the
   clipboard converts it, stand-ins of a few letters ("EUR") included. */
#define CP_UTF8 1208 /* UTF-8, by its OS/2 number */
BOOL APIENTRY WinCpTranslateString(HAB hab, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax,
                                   PSZ pchDest);

/* ---- API: clipboard ---- */
BOOL APIENTRY WinOpenClipbrd(HAB hab);
BOOL APIENTRY WinCloseClipbrd(HAB hab);
/* Call it after opening and before setting data; it clears what the last program left and makes
   the caller the owner. */
BOOL APIENTRY WinEmptyClipbrd(HAB hab);
/* Clipboard data is pointer-sized on this platform: (PSZ)WinQueryClipbrdData(hab, CF_TEXT) works. */
BOOL APIENTRY WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo);
/* The data stays the clipboard's: do not free it, and copy what is needed before WinCloseClipbrd. */
uintptr_t APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);

/* ---- API: profile and printing ---- */
ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                                     ULONG cchBufferMax);
BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
HDC APIENTRY DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HDC APIENTRY DevCloseDC(HDC hdc);
/* Fills alArray with lCount values from index lStart on, so the array must have at least that many
   elements. */
BOOL APIENTRY DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);
/* Data types of SplQmOpen: PM_Q_RAW goes to the printer unchanged;
   PM_Q_POSTSCRIPT is PostScript that the spooler converts for whatever
   printer the queue has, on the form that pszSpoolerParams names
   ("FORM=" and a PWG media name; none: the printer's default).
   pszSpoolerParams may also state each document's length in bytes
   ("SIZE=70000", parameters separated by blanks): the document then goes
   to the print server in one stretch, which is faster for a large one; a
   write past that length fails, and so does SplQmEndDoc before it. */
HSPL APIENTRY SplQmOpen(PCSZ pszToken, LONG lCount, PDEVOPENDATA pqmdopData);
/* The order is open, start, any number of writes, end, close. SplQmAbort takes the place of the
   last steps when a job is given up. */
BOOL APIENTRY SplQmStartDoc(HSPL hspl, PCSZ pszDocName);
BOOL APIENTRY SplQmWrite(HSPL hspl, LONG lCount, PVOID pData);
ULONG APIENTRY SplQmEndDoc(HSPL hspl);
BOOL APIENTRY SplQmClose(HSPL hspl);
BOOL APIENTRY SplQmAbort(HSPL hspl);

/* A spooled job: level 3 of SplQueryJob (pszComputerName NULL: this
   machine; the strings are kept behind the structure in the buffer). */
typedef ULONG SPLERR;
/* Means that pcbNeeded holds the size required, so the call can be made again with a larger
   buffer. */
#define NERR_BufTooSmall 2123
#define NERR_QNotFound 2150
#define NERR_JobNotFound 2151
#define NERR_SpoolerNotLoaded 2161
/* Mask for the two low bits, which hold a number: printing is 3, the same as paused joined with
   spooling. Compare the masked value and do not test single bits. */
#define PRJ_QSTATUS 0x0003
#define PRJ_QS_QUEUED 0
#define PRJ_QS_PAUSED 1
#define PRJ_QS_SPOOLING 2
#define PRJ_QS_PRINTING 3
#define PRJ_COMPLETE 0x0004
#define PRJ_INTERV 0x0008
#define PRJ_ERROR 0x0010
#define PRJ_DELETED 0x8000
/* The strings lie in the same buffer, so they last as long as it does, and a copy of the structure
   still points into the old one. */
typedef struct _PRJINFO3 {
    USHORT uJobId;
    USHORT uPriority;
    PSZ pszUserName;
    USHORT uPosition;
    USHORT fsStatus;
    ULONG ulSubmitted;
    ULONG ulSize;
    PSZ pszComment;
    PSZ pszDocument;
    PSZ pszNotifyName;
    PSZ pszDataType;
    PSZ pszParms;
    PSZ pszStatus; /* why the job failed, in the spooler's words */
    PSZ pszQueue;
    PSZ pszQProcName;
    PSZ pszQProcParms;
    PSZ pszDriverName;
    PVOID pDriverData;
    PSZ pszPrinterName;
} PRJINFO3, *PPRJINFO3;
/* cbBuf must have room for the strings as well as the structure, so sizeof(PRJINFO3) is a lower
   bound and not the size to ask with. */
SPLERR APIENTRY SplQueryJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob, ULONG ulLevel, PVOID pBuf,
                            ULONG cbBuf, PULONG pcbNeeded);

/* ---- API: help manager ---- */
HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
/* Ties the instance to an application window; it is a step of its own after the instance has been
   created. */
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);

/* ---- API: base services ---- */
/* Opens regular files only: a folder, FIFO, socket or device name gives
   ERROR_ACCESS_DENIED without being opened. */
APIRET APIENTRY DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
                        ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
/* At the end of the file the call succeeds with a count of 0 in pcbActual, so a read loop tests
   the count as well as the result. */
APIRET APIENTRY DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
APIRET APIENTRY DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual);
APIRET APIENTRY DosClose(HFILE hFile);
APIRET APIENTRY DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
/* FIL_STANDARD: FILESTATUS3 (FILE_READONLY when the file may not be written);
   FIL_QUERYFULLNAME: the absolute name with symbolic links resolved. */
APIRET APIENTRY DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
/* Replaces an existing pszNew atomically; the folder is flushed, so the
   new name survives a power loss once it returns. */
APIRET APIENTRY DosMove(PCSZ pszOld, PCSZ pszNew);
APIRET APIENTRY DosDelete(PCSZ pszFile);
APIRET APIENTRY DosResetBuffer(HFILE hFile); /* flushes the file's data to the disk */
/* Sets the file's size; growing it takes the disk space at once (zero
   bytes), so a full disk fails here rather than in a later write. */
APIRET APIENTRY DosSetFileSize(HFILE hFile, ULONG cbSize);
APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
/* Takes the address that DosAllocMem stored; such memory does not belong to malloc and cannot go
   to free. */
APIRET APIENTRY DosFreeMem(PVOID pb);
void APIENTRY DosExit(ULONG action, ULONG result);
APIRET APIENTRY DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);
APIRET APIENTRY DosSleep(ULONG msec);

#ifdef __cplusplus
}
#endif

#endif /* QUILPOST_OS2_H */
