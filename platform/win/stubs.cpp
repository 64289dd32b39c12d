// Entry points of the window manager that are not written yet: each fails cleanly.
#include "os2.h"

// Gives the window manager's calls and the helpers in pm::win fixed answers, so that code using
// them can link and run up to its own failure handling. No body reads an argument, keeps state or
// writes through a pointer, so the calls need no order and a caller's buffers and structures keep
// what they held. The answer is the zero of the return type: FALSE, NULLHANDLE, 0 or a null
// pointer. Nothing records why a call failed, so a caller has the return value alone to go by.
HAB APIENTRY WinInitialize(ULONG) { return NULLHANDLE; }
BOOL APIENTRY WinTerminate(HAB) { return FALSE; }
HMQ APIENTRY WinCreateMsgQueue(HAB, LONG) { return NULLHANDLE; }
BOOL APIENTRY WinDestroyMsgQueue(HMQ) { return FALSE; }
BOOL APIENTRY WinQueryQueueInfo(HMQ, PMQINFO, ULONG) { return FALSE; }
// Zero is PM's code for no error, so it can't be used to learn whether the call before it failed.
// SetLastError below drops its code to match.
ERRORID APIENTRY WinGetLastError(HAB) { return 0; }
HAB APIENTRY WinQueryAnchorBlock(HWND) { return NULLHANDLE; }
// A PM message loop takes FALSE as the sign of WM_QUIT, so while (WinGetMsg(...)) ends on its
// first test with nothing dispatched. The QMSG is not filled in and must not be read afterwards.
BOOL APIENTRY WinGetMsg(HAB, PQMSG, HWND, ULONG, ULONG) { return FALSE; }
BOOL APIENTRY WinPeekMsg(HAB, PQMSG, HWND, ULONG, ULONG, ULONG) { return FALSE; }
MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG) { return nullptr; }
// A null result looks the same as a reply of 0 from a window procedure, so the caller can't tell
// from it that nothing was delivered.
MRESULT APIENTRY WinSendMsg(HWND, ULONG, MPARAM, MPARAM) { return nullptr; }
BOOL APIENTRY WinPostMsg(HWND, ULONG, MPARAM, MPARAM) { return FALSE; }
BOOL APIENTRY WinPostQueueMsg(HMQ, ULONG, MPARAM, MPARAM) { return FALSE; }
MRESULT APIENTRY WinDefWindowProc(HWND, ULONG, MPARAM, MPARAM) { return nullptr; }
MRESULT APIENTRY WinSendDlgItemMsg(HWND, ULONG, ULONG, MPARAM, MPARAM) { return nullptr; }
BOOL APIENTRY WinSetHook(HAB, HMQ, LONG, PFN, HMODULE) { return FALSE; }
BOOL APIENTRY WinReleaseHook(HAB, HMQ, LONG, PFN, HMODULE) { return FALSE; }
BOOL APIENTRY WinCallMsgFilter(HAB, PQMSG, ULONG) { return FALSE; }
BOOL APIENTRY WinQueryMsgPos(HAB, PPOINTL) { return FALSE; }
ULONG APIENTRY WinQueryMsgTime(HAB) { return 0; }
// An id of 0 means that no timer was made, so code must not go on to wait for a WM_TIMER.
ULONG APIENTRY WinStartTimer(HAB, HWND, ULONG, ULONG) { return 0; }
BOOL APIENTRY WinStopTimer(HAB, HWND, ULONG) { return FALSE; }
BOOL APIENTRY WinRegisterClass(HAB, PCSZ, PFNWP, ULONG, ULONG) { return FALSE; }
BOOL APIENTRY WinQueryClassInfo(HAB, PCSZ, PCLASSINFO) { return FALSE; }
LONG APIENTRY WinQueryClassName(HWND, LONG, PCH) { return 0; }
HWND APIENTRY WinCreateWindow(HWND, PCSZ, PCSZ, ULONG, LONG, LONG, LONG, LONG, HWND, HWND, ULONG, PVOID, PVOID) { return NULLHANDLE; }
// The client handle behind the PHWND is not even cleared, so callers must test the returned frame
// handle before they use it.
HWND APIENTRY WinCreateStdWindow(HWND, ULONG, PULONG, PCSZ, PCSZ, ULONG, HMODULE, ULONG, PHWND) { return NULLHANDLE; }
BOOL APIENTRY WinDestroyWindow(HWND) { return FALSE; }
BOOL APIENTRY WinIsWindow(HAB, HWND) { return FALSE; }
BOOL APIENTRY WinSetWindowPos(HWND, HWND, LONG, LONG, LONG, LONG, ULONG) { return FALSE; }
BOOL APIENTRY WinSetMultWindowPos(HAB, PSWP, ULONG) { return FALSE; }
BOOL APIENTRY WinQueryWindowPos(HWND, PSWP) { return FALSE; }
BOOL APIENTRY WinQueryWindowRect(HWND, PRECTL) { return FALSE; }
BOOL APIENTRY WinShowWindow(HWND, BOOL) { return FALSE; }
BOOL APIENTRY WinEnableWindow(HWND, BOOL) { return FALSE; }
BOOL APIENTRY WinIsWindowEnabled(HWND) { return FALSE; }
BOOL APIENTRY WinIsWindowVisible(HWND) { return FALSE; }
BOOL APIENTRY WinIsChild(HWND, HWND) { return FALSE; }
HWND APIENTRY WinWindowFromID(HWND, ULONG) { return NULLHANDLE; }
HWND APIENTRY WinQueryWindow(HWND, LONG) { return NULLHANDLE; }
BOOL APIENTRY WinSetParent(HWND, HWND, BOOL) { return FALSE; }
BOOL APIENTRY WinSetOwner(HWND, HWND) { return FALSE; }
USHORT APIENTRY WinQueryWindowUShort(HWND, LONG) { return 0; }
BOOL APIENTRY WinSetWindowUShort(HWND, LONG, USHORT) { return FALSE; }
ULONG APIENTRY WinQueryWindowULong(HWND, LONG) { return 0; }
BOOL APIENTRY WinSetWindowULong(HWND, LONG, ULONG) { return FALSE; }
PVOID APIENTRY WinQueryWindowPtr(HWND, LONG) { return nullptr; }
BOOL APIENTRY WinSetWindowPtr(HWND, LONG, PVOID) { return FALSE; }
BOOL APIENTRY WinSetWindowBits(HWND, LONG, ULONG, ULONG) { return FALSE; }
// There is no earlier procedure to hand back. A subclass procedure that passes messages on to the
// result must check it for null first.
PFNWP APIENTRY WinSubclassWindow(HWND, PFNWP) { return nullptr; }
BOOL APIENTRY WinSetWindowText(HWND, PCSZ) { return FALSE; }
// The length of 0 comes without a terminating null in the buffer, so the buffer holds valid text
// only if the caller put some there.
LONG APIENTRY WinQueryWindowText(HWND, LONG, PCH) { return 0; }
LONG APIENTRY WinQueryWindowTextLength(HWND) { return 0; }
BOOL APIENTRY WinSetDlgItemText(HWND, ULONG, PCSZ) { return FALSE; }
ULONG APIENTRY WinQueryDlgItemText(HWND, ULONG, LONG, PSZ) { return 0; }
HWND APIENTRY WinEnumDlgItem(HWND, HWND, ULONG) { return NULLHANDLE; }
HWND APIENTRY WinWindowFromPoint(HWND, PPOINTL, BOOL) { return NULLHANDLE; }
BOOL APIENTRY WinMapWindowPoints(HWND, HWND, PPOINTL, LONG) { return FALSE; }
HENUM APIENTRY WinBeginEnumWindows(HWND) { return NULLHANDLE; }
// Since WinBeginEnumWindows gives NULLHANDLE too, the usual loop runs zero times, as if the window
// had no children.
HWND APIENTRY WinGetNextWindow(HENUM) { return NULLHANDLE; }
BOOL APIENTRY WinEndEnumWindows(HENUM) { return FALSE; }
BOOL APIENTRY WinSetPresParam(HWND, ULONG, ULONG, PVOID) { return FALSE; }
ULONG APIENTRY WinQueryPresParam(HWND, ULONG, ULONG, PULONG, ULONG, PVOID, ULONG) { return 0; }
BOOL APIENTRY WinRemovePresParam(HWND, ULONG) { return FALSE; }
LONG APIENTRY WinQuerySysColor(HWND, LONG, LONG) { return 0; }
BOOL APIENTRY WinSetSysColors(HWND, ULONG, ULONG, LONG, ULONG, PLONG) { return FALSE; }
LONG APIENTRY WinQuerySysValue(HWND, LONG) { return 0; }
HPOINTER APIENTRY WinQuerySysPointer(HWND, LONG, BOOL) { return NULLHANDLE; }
BOOL APIENTRY WinSetPointer(HWND, HPOINTER) { return FALSE; }
HPOINTER APIENTRY WinQueryPointer(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinQueryPointerPos(HWND, PPOINTL) { return FALSE; }
BOOL APIENTRY WinQueryWindowProcess(HWND, PPID, PTID) { return FALSE; }
HWND APIENTRY WinQueryDesktopWindow(HAB, HDC) { return NULLHANDLE; }
HWND APIENTRY WinQueryObjectWindow(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinSetRect(HAB, PRECTL, LONG, LONG, LONG, LONG) { return FALSE; }
BOOL APIENTRY WinSetRectEmpty(HAB, PRECTL) { return FALSE; }
BOOL APIENTRY WinCopyRect(HAB, PRECTL, const RECTL*) { return FALSE; }
BOOL APIENTRY WinOffsetRect(HAB, PRECTL, LONG, LONG) { return FALSE; }
BOOL APIENTRY WinInflateRect(HAB, PRECTL, LONG, LONG) { return FALSE; }
BOOL APIENTRY WinIntersectRect(HAB, PRECTL, const RECTL*, const RECTL*) { return FALSE; }
BOOL APIENTRY WinUnionRect(HAB, PRECTL, const RECTL*, const RECTL*) { return FALSE; }
BOOL APIENTRY WinPtInRect(HAB, const RECTL*, const POINTL*) { return FALSE; }
BOOL APIENTRY WinIsRectEmpty(HAB, const RECTL*) { return FALSE; }
BOOL APIENTRY WinEqualRect(HAB, const RECTL*, const RECTL*) { return FALSE; }
BOOL APIENTRY WinSetFocus(HWND, HWND) { return FALSE; }
BOOL APIENTRY WinFocusChange(HWND, HWND, ULONG) { return FALSE; }
HWND APIENTRY WinQueryFocus(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinSetActiveWindow(HWND, HWND) { return FALSE; }
HWND APIENTRY WinQueryActiveWindow(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinSetSysModalWindow(HWND, HWND) { return FALSE; }
HWND APIENTRY WinQuerySysModalWindow(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinSetCapture(HWND, HWND) { return FALSE; }
HWND APIENTRY WinQueryCapture(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinInvalidateRect(HWND, const RECTL*, BOOL) { return FALSE; }
BOOL APIENTRY WinValidateRect(HWND, const RECTL*, BOOL) { return FALSE; }
BOOL APIENTRY WinQueryUpdateRect(HWND, PRECTL) { return FALSE; }
BOOL APIENTRY WinUpdateWindow(HWND) { return FALSE; }
// No presentation space is made and the update rectangle is not stored, so a WM_PAINT handler has
// to stop at the null HPS before it draws.
HPS APIENTRY WinBeginPaint(HWND, HPS, PRECTL) { return NULLHANDLE; }
BOOL APIENTRY WinEndPaint(HPS) { return FALSE; }
HPS APIENTRY WinGetPS(HWND) { return NULLHANDLE; }
HPS APIENTRY WinGetScreenPS(HWND) { return NULLHANDLE; }
BOOL APIENTRY WinReleasePS(HPS) { return FALSE; }

#include "win/wm_internal.h"
namespace pm::win {
HWND TopLevelOf(HWND) { return NULLHANDLE; }
driver::HostWindow HostWindowOf(HWND) { return 0; }
// This agrees with HostWindowOf: no window has a host window, and no host window leads back to
// one.
HWND WindowOfHost(driver::HostWindow) { return NULLHANDLE; }
void SetProp(HWND, Prop, std::uintptr_t) {}
// Pairs with SetProp, which drops its value: a 5 stored for a window reads back as 0, the same as
// a property that was not set.
std::uintptr_t GetProp(HWND, Prop) { return 0; }
HAB CurrentHab() { return NULLHANDLE; }
HMQ CurrentHmq() { return NULLHANDLE; }
void SetLastError(ERRORID) {}
bool IsOfClass(HWND, PCSZ) { return false; }
}  // namespace pm::win
