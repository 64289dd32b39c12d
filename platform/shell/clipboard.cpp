// The clipboard: CF_TEXT on the host's clipboard, converted between the
// process code page and the host's UTF-8. Other formats are never present.
//
// One opener at a time per process. PM blocks a second WinOpenClipbrd until
// the first opener closes; another thread here waits the same way, but the
// opening thread itself gets FALSE (PMERR_CLIPBOARD_BUSY), since waiting for
// itself would never end.
//
// Data given to WinSetClipbrdData is copied: the caller keeps its memory
// (on PM the clipboard takes over a shared memory object instead).
//
// CF_TEXT ends at its first NUL, and a host text is taken up to 64 MiB: a
// text cut either way is handed out all the same, with the warning
// PMERR_CLIPBOARD_TEXT_CUT for the caller to tell the user.
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "driver/driver.h"
#include "os2.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace {

constexpr std::size_t kTextBound = 64u * 1024 * 1024;

// The part of a host text that CF_TEXT can hold; true when that is not all.
bool CutToTextRoom(std::string* utf8) {
    bool cut = false;
    std::size_t nul = utf8->find('\0');
    if (nul != std::string::npos) {
        utf8->resize(nul);
        cut = true;
    }
    if (utf8->size() > kTextBound) {
        std::size_t end = kTextBound;
        // Never half a character.
        while (end > 0 && (static_cast<unsigned char>((*utf8)[end]) & 0xC0) == 0x80) end--;
        utf8->resize(end);
        cut = true;
    }
    return cut;
}

struct Clipboard {
    std::mutex lock;
    std::condition_variable released;
    bool open = false;
    std::thread::id opener;
    // Texts handed out by WinQueryClipbrdData; valid until WinCloseClipbrd.
    std::deque<std::string> handedOut;
};

Clipboard& Board() {
    static Clipboard board;
    return board;
}

bool ValidHab(HAB hab) {
    if (hab == NULLHANDLE || hab != pm::win::CurrentHab()) {
        pm::win::SetLastError(PMERR_INVALID_HAB);
        return false;
    }
    return true;
}

// Is the clipboard open by the calling thread? Sets the error when not.
bool OpenHere(Clipboard& board) {
    if (board.open && board.opener == std::this_thread::get_id()) return true;
    pm::win::SetLastError(PMERR_CLIPBOARD_NOT_OPEN);
    return false;
}

}  // namespace

BOOL APIENTRY WinOpenClipbrd(HAB hab) {
    if (!ValidHab(hab)) return FALSE;
    Clipboard& board = Board();
    std::unique_lock<std::mutex> guard(board.lock);
    if (board.open && board.opener == std::this_thread::get_id()) {
        pm::win::SetLastError(PMERR_CLIPBOARD_BUSY);
        return FALSE;
    }
    board.released.wait(guard, [&] { return !board.open; });
    board.open = true;
    board.opener = std::this_thread::get_id();
    return TRUE;
}

BOOL APIENTRY WinCloseClipbrd(HAB hab) {
    if (!ValidHab(hab)) return FALSE;
    Clipboard& board = Board();
    {
        std::lock_guard<std::mutex> guard(board.lock);
        if (!OpenHere(board)) return FALSE;
        board.open = false;
        board.handedOut.clear();
    }
    board.released.notify_one();
    return TRUE;
}

BOOL APIENTRY WinEmptyClipbrd(HAB hab) {
    if (!ValidHab(hab)) return FALSE;
    Clipboard& board = Board();
    std::lock_guard<std::mutex> guard(board.lock);
    if (!OpenHere(board)) return FALSE;
    pm::driver::Current().ClearClipboard();
    return TRUE;
}

BOOL APIENTRY WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo) {
    if (!ValidHab(hab)) return FALSE;
    Clipboard& board = Board();
    std::lock_guard<std::mutex> guard(board.lock);
    if (!OpenHere(board)) return FALSE;
    // Only text is kept, and only as a pointer to it; no delayed rendering.
    if (fmt != CF_TEXT || !(rgfFmtInfo & CFI_POINTER) || (rgfFmtInfo & CFI_HANDLE) || ulData == 0) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    const char* text = reinterpret_cast<const char*>(ulData);
    if (!pm::driver::Current().SetClipboardText(pm::cp::ToUtf8(text, std::strlen(text)))) {
        pm::win::SetLastError(PMERR_CLIPBOARD_NO_DATA);
        return FALSE;
    }
    return TRUE;
}

uintptr_t APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt) {
    if (!ValidHab(hab)) return 0;
    Clipboard& board = Board();
    std::lock_guard<std::mutex> guard(board.lock);
    if (!OpenHere(board)) return 0;
    std::string utf8;
    if (fmt != CF_TEXT || !pm::driver::Current().GetClipboardText(&utf8)) {
        pm::win::SetLastError(PMERR_CLIPBOARD_NO_DATA);
        return 0;
    }
    bool cut = CutToTextRoom(&utf8);
    // Line breaks and other control characters are kept as they are; the
    // entry fields decide what they accept.
    board.handedOut.push_back(pm::cp::FromUtf8(utf8));
    if (cut) pm::win::SetLastError(PMERR_CLIPBOARD_TEXT_CUT);
    return reinterpret_cast<uintptr_t>(board.handedOut.back().c_str());
}

BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo) {
    if (!ValidHab(hab)) return FALSE;
    if (!prgfFmtInfo) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    std::string utf8;
    if (fmt != CF_TEXT || !pm::driver::Current().GetClipboardText(&utf8)) {
        *prgfFmtInfo = 0;
        pm::win::SetLastError(PMERR_CLIPBOARD_NO_DATA);
        return FALSE;
    }
    *prgfFmtInfo = CFI_POINTER;
    return TRUE;
}
