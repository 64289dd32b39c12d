// What the files of the frame window share: its instance data, the measures
// of its border, and the handlers each file gives the window procedure.
// Seen only by frame.cpp, frame_track.cpp and frame_keys.cpp.
#pragma once

#include "controls/frame_internal.h"

namespace pm::controls::frame {

enum class Track { None, Mouse, Keyboard };

struct FrameData {
    ULONG fcf = 0;
    bool active = false;
    HPOINTER icon = NULLHANDLE;
    HWND focusSave = NULLHANDLE;  // the window that had the focus when the frame was deactivated
    // Tracking (moving or sizing with the pointer or the keyboard).
    Track track = Track::None;
    ULONG trackEdges = 0;          // TF_ flags
    POINTL trackStart = {};        // pointer at the start, screen
    SWP trackSwp = {};             // the frame at the start
    HWND trackFocus = NULLHANDLE;  // focus to give back after keyboard tracking
    int toClient = 0;              // messages being handed to the client now
};

inline FrameData* Data(HWND hwnd) {
    return static_cast<FrameData*>(WinQueryWindowPtr(hwnd, 0));
}
inline HWND Control(HWND hwnd, ULONG id) {
    return WinWindowFromID(hwnd, id);
}

struct Insets {
    LONG left = 0, right = 0, top = 0, bottom = 0;
};

LONG BorderWidth(HWND hwnd);
// What the border, the frame controls and the scroll bars take from each side.
Insets FrameInsets(HWND hwnd);
// Is w the frame itself or one of its descendants?
bool IsInside(HWND hwnd, HWND w);

// Moving and sizing (frame_track.cpp).
MRESULT Frame_TrackFrame(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT Frame_ButtonDown(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT Frame_MouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT Frame_ButtonUp(HWND hwnd, MPARAM mp1, MPARAM mp2);
void StartKeyboardTrack(HWND hwnd, ULONG edges);
bool TrackKey(HWND hwnd, FrameData* d, USHORT vk);
void EndTrack(HWND hwnd, bool cancel);

// System commands and keys (frame_keys.cpp).
MRESULT Frame_SysCommandMsg(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT Frame_TranslateAccel(HWND hwnd, PQMSG q);
MRESULT Frame_Char(HWND hwnd, MPARAM mp1, MPARAM mp2);

}  // namespace pm::controls::frame
