// Accelerator tables: creation, attachment to frames and queues, and the
// translation of WM_CHAR key presses into commands.
#include "res/accel.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "res/load.h"
#include "res/resformat.h"
#include "win/wm_internal.h"

namespace pm::res {

namespace {
// Keeps accelerator tables in one process-wide registry, keyed by handle, and turns key presses
// into command messages. Tables come from the caller's memory, a resource or the built-in system
// keys, and Add gives each its handle. A table is attached to the calling thread's queue through a
// map here, or to a window as a property. WinTranslateAccel rewrites a message for the first entry
// that Matches. The mutex guards both maps and the handle counter; it is not recursive, so code
// holding it must not call Add, Copy or IsValid.
struct Tables {
    std::mutex lock;
    std::map<HACCEL, std::vector<ACCEL>> byHandle;
    std::map<HMQ, HACCEL> byQueue;
    HACCEL next = 0xac000001;
};

Tables& State() {
    static Tables tables;
    return tables;
}

HACCEL Add(std::vector<ACCEL> entries) {
    Tables& t = State();
    std::lock_guard<std::mutex> guard(t.lock);
    HACCEL h = t.next++;
    t.byHandle.emplace(h, std::move(entries));
    return h;
}

// Hands out a copy, so the caller can walk the entries without the lock even if another thread
// destroys the table.
bool Copy(HACCEL haccel, std::vector<ACCEL>* entries) {
    Tables& t = State();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.byHandle.find(haccel);
    if (it == t.byHandle.end()) return false;
    *entries = it->second;
    return true;
}

bool IsValid(HACCEL haccel) {
    Tables& t = State();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.byHandle.count(haccel) != 0;
}

bool Matches(const ACCEL& a, USHORT fs, USHORT chr, USHORT vkey, UCHAR scan) {
    bool keyUp = fs & KC_KEYUP;
    // A lone key (a shift key pressed and released alone) is seen on its release.
    if (a.fs & AF_LONEKEY) {
        if (!keyUp || !(fs & KC_LONEKEY)) return false;
    } else if (keyUp) {
        // Other entries fire on the press only; matching the release too would give the command
        // twice for one keystroke.
        return false;
    }
    // Ctrl and Alt must agree both ways for every kind of entry: an Alt+F4 entry does not fire on
    // Ctrl+Alt+F4, because KC_CTRL is set and AF_CONTROL is not.
    if (((a.fs & AF_CONTROL) != 0) != ((fs & KC_CTRL) != 0)) return false;
    if (((a.fs & AF_ALT) != 0) != ((fs & KC_ALT) != 0)) return false;
    bool shift = fs & KC_SHIFT;
    if (a.fs & AF_VIRTUALKEY) {
        return (fs & KC_VIRTUALKEY) && vkey == a.key && ((a.fs & AF_SHIFT) != 0) == shift;
    }
    if (a.fs & AF_SCANCODE) {
        return (fs & KC_SCANCODE) && scan == a.key && ((a.fs & AF_SHIFT) != 0) == shift;
    }
    // A character already shows its shift state ("?" needs Shift on most
    // keyboards), so Shift only counts when the entry asks for it; case
    // never counts, so Caps Lock does not turn the key off.
    if (chr == 0 || !(fs & (KC_CHAR | KC_CTRL | KC_ALT))) return false;
    if ((a.fs & AF_SHIFT) && !shift) return false;
    // std::tolower needs values that fit an unsigned char, so wider codes are compared whole; cut
    // to a byte, 0x0141 would pass for 0x41, 'A'.
    if (chr > 0xff || a.key > 0xff) return chr == a.key;
    return std::tolower(static_cast<unsigned char>(chr)) == std::tolower(static_cast<unsigned char>(a.key));
}

// F10 can appear twice because Matches compares Alt exactly: with Alt it gives SC_MAXIMIZE, alone
// SC_APPMENU.
std::vector<ACCEL> SystemEntries() {
    const USHORT vkAlt = AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND;
    return {
        {vkAlt, VK_F4, SC_CLOSE},
        {vkAlt, VK_F5, SC_RESTORE},
        {vkAlt, VK_F7, SC_MOVE},
        {vkAlt, VK_F8, SC_SIZE},
        {vkAlt, VK_F9, SC_MINIMIZE},
        {vkAlt, VK_F10, SC_MAXIMIZE},
        {vkAlt, VK_SPACE, SC_SYSMENU},
        {AF_VIRTUALKEY | AF_SHIFT | AF_SYSCOMMAND, VK_ESC, SC_SYSMENU},
        {AF_VIRTUALKEY | AF_SYSCOMMAND, VK_F10, SC_APPMENU},
    };
}
}  // namespace

HACCEL SystemAccelTable() {
    static const HACCEL system = Add(SystemEntries());
    return system;
}

}  // namespace pm::res

using pm::res::State;

extern "C" {

HACCEL APIENTRY WinCreateAccelTable(HAB, PACCELTABLE pAccelTable) {
    if (!pAccelTable) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    // The entries are copied, so the caller may free its table afterwards. aaccel must really hold
    // cAccel entries; a count of 0 gives a valid, empty table.
    std::vector<ACCEL> entries(pAccelTable->cAccel);
    if (!entries.empty()) std::memcpy(entries.data(), pAccelTable->aaccel, entries.size() * sizeof(ACCEL));
    return pm::res::Add(std::move(entries));
}

HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable) {
    ULONG size = 0;
    PVOID data = pm::res::LoadResource(hmod, RT_ACCELTABLE, idAccelTable, &size);
    if (!data) return NULLHANDLE;
    USHORT count = 0;
    if (size >= 2) std::memcpy(&count, data, 2);
    // WinCreateAccelTable is given no size, so the count is checked here: 3 entries of 6 bytes
    // need 4 + 18 = 22 bytes.
    if (size < 4 + std::size_t(count) * sizeof(ACCEL)) {
        pm::win::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    return WinCreateAccelTable(hab, static_cast<PACCELTABLE>(data));
}

BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel) {
    // This comes before the lock because the first call of SystemAccelTable runs Add, which takes
    // the same mutex.
    if (haccel == pm::res::SystemAccelTable()) {
        pm::win::SetLastError(PMERR_INVALID_HACCEL);
        return FALSE;
    }
    pm::res::Tables& t = State();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.byHandle.erase(haccel) == 0) {
        pm::win::SetLastError(PMERR_INVALID_HACCEL);
        return FALSE;
    }
    // Queue attachments go with the table, since WinQueryAccelTable returns them unchecked. A
    // window's property stays behind and is filtered out there instead.
    for (auto it = t.byQueue.begin(); it != t.byQueue.end();) {
        it = it->second == haccel ? t.byQueue.erase(it) : std::next(it);
    }
    return TRUE;
}

BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame) {
    if (haccel != NULLHANDLE && !pm::res::IsValid(haccel)) {
        pm::win::SetLastError(PMERR_INVALID_HACCEL);
        return FALSE;
    }
    if (hwndFrame == NULLHANDLE) {
        HMQ hmq = pm::win::CurrentHmq();
        if (!hmq) {
            pm::win::SetLastError(PMERR_NO_MSG_QUEUE);
            return FALSE;
        }
        pm::res::Tables& t = State();
        std::lock_guard<std::mutex> guard(t.lock);
        if (haccel) {
            t.byQueue[hmq] = haccel;
        } else {
            t.byQueue.erase(hmq);
        }
        return TRUE;
    }
    if (!WinIsWindow(hab, hwndFrame)) {
        pm::win::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    pm::win::SetProp(hwndFrame, pm::win::Prop::AccelTable, haccel);
    return TRUE;
}

HACCEL APIENTRY WinQueryAccelTable(HAB hab, HWND hwndFrame) {
    if (hwndFrame == NULLHANDLE) {
        pm::res::Tables& t = State();
        std::lock_guard<std::mutex> guard(t.lock);
        // A thread without a queue finds nothing, as WinSetAccelTable refuses to store under a
        // null queue.
        auto it = t.byQueue.find(pm::win::CurrentHmq());
        return it == t.byQueue.end() ? NULLHANDLE : it->second;
    }
    if (!WinIsWindow(hab, hwndFrame)) {
        pm::win::SetLastError(PMERR_INVALID_HWND);
        return NULLHANDLE;
    }
    HACCEL haccel = static_cast<HACCEL>(pm::win::GetProp(hwndFrame, pm::win::Prop::AccelTable));
    // A table destroyed while attached is no table.
    return pm::res::IsValid(haccel) ? haccel : NULLHANDLE;
}

BOOL APIENTRY WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
    std::vector<ACCEL> entries;
    if (!pm::res::Copy(haccel, &entries)) {
        pm::win::SetLastError(PMERR_INVALID_HACCEL);
        return FALSE;
    }
    if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
    USHORT fs = CHARMSG_FS(pqmsg->mp1);
    UCHAR scan = CHARMSG_SCANCODE(pqmsg->mp1);
    USHORT chr = CHARMSG_CHR(pqmsg->mp2);
    USHORT vkey = CHARMSG_VKEY(pqmsg->mp2);
    for (const ACCEL& a : entries) {
        if (!pm::res::Matches(a, fs, chr, vkey, scan)) continue;
        // The message is rewritten in place, not sent; delivering it is left to the caller. With
        // no match it keeps its contents.
        pqmsg->hwnd = hwnd;
        // AF_SYSCOMMAND wins when an entry also has AF_HELP. Alt+F4 from the system table becomes
        // WM_SYSCOMMAND with SC_CLOSE in mp1.
        pqmsg->msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
        pqmsg->mp1 = MPFROMSHORT(a.cmd);
        pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
        return TRUE;
    }
    return FALSE;
}

}  // extern "C"
