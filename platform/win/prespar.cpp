// Presentation parameters: per-window attributes (colours, font) that a
// window without its own inherits from its owner chain, then its parents.
#include <algorithm>
#include <cstring>

#include "win/wm.h"

namespace pm::win {

namespace {

// Stores attribute values as raw bytes on single windows and finds them again by searching a
// window's chain at query time, so an inherited value is never copied down. Setting or removing a
// value changes one window, asks for a repaint if it is shown, then tells that window and its
// descendants, whose answers may have changed. ApplyPresParams fills a window from a packed block
// and does neither.
constexpr int kMaxChain = 64;

PresParam* FindParam(Window* w, ULONG id) {
    for (PresParam& p : w->presParams) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Keeps one entry per id: a second store replaces the bytes. With cb 0 the entry exists but is
// empty, and still hides an inherited value.
void Store(Window* w, ULONG id, const void* data, ULONG cb) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (PresParam* p = FindParam(w, id)) {
        p->data.assign(bytes, bytes + cb);
    } else {
        w->presParams.push_back(PresParam{id, std::vector<BYTE>(bytes, bytes + cb)});
    }
}

// Calls the procedures directly, parent before children. Since a procedure may destroy windows,
// only handles are kept across a call and each is looked up again before use.
void Notify(Window* w, ULONG id) {
    HWND hwnd = w->hwnd;
    CallProc(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
    w = Find(hwnd);
    if (!w) return;
    std::vector<HWND> children;
    for (Window* c : w->children) children.push_back(c->hwnd);
    for (HWND c : children) {
        if (Window* cw = Find(c)) Notify(cw, id);
    }
}

// The windows asked, in order: the window, its owners, then its parents.
std::vector<Window*> Chain(Window* w, bool inherit) {
    std::vector<Window*> chain{w};
    if (!inherit) return chain;
    State& s = S();
    auto add = [&](Window* x) {
        if (!x || x == s.desktop.get() || x == s.object.get()) return false;
        // A window reached twice, such as an owner that is also the parent, keeps its first place,
        // and the walk goes on past it.
        if (std::find(chain.begin(), chain.end(), x) != chain.end()) return true;
        chain.push_back(x);
        return true;
    };
    for (Window* o = Find(w->owner); o && static_cast<int>(chain.size()) < kMaxChain; o = Find(o->owner)) {
        if (!add(o)) break;
    }
    for (Window* p = w->parent; p && static_cast<int>(chain.size()) < kMaxChain * 2; p = p->parent) {
        if (!add(p)) break;
    }
    return chain;
}

}  // namespace

void ApplyPresParams(Window* w, const void* pPresParams) {
    if (!pPresParams) return;
    // The block is a ULONG counting the bytes after it, then entries of id, size and data. With
    // four-byte ULONGs, one four-byte value gives a count of 12. Values are read with memcpy
    // because odd-sized data leaves the next entry unaligned.
    const BYTE* base = static_cast<const BYTE*>(pPresParams);
    ULONG total;
    std::memcpy(&total, base, sizeof total);
    const BYTE* p = base + sizeof(ULONG);
    const BYTE* end = p + total;
    while (p + 2 * sizeof(ULONG) <= end) {
        ULONG id, cb;
        std::memcpy(&id, p, sizeof id);
        std::memcpy(&cb, p + sizeof(ULONG), sizeof cb);
        p += 2 * sizeof(ULONG);
        if (cb > static_cast<ULONG>(end - p)) break;
        Store(w, id, p, cb);
        p += cb;
    }
}

}  // namespace pm::win

using namespace pm::win;

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (!pbParam && cbParam) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Stored before Notify, so a procedure that queries during the message gets the new value.
    Store(w, id, pbParam, cbParam);
    if (IsShown(w)) InvalidateWindow(w, nullptr, true);
    Notify(w, id);
    return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                                 ULONG fs) {
    Window* w = Check(hwnd);
    if (!w) return 0;
    if (fs & ~static_cast<ULONG>(QPF_VALIDFLAGS)) {
        SetLastError(PMERR_INVALID_FLAG);
        return 0;
    }
    for (Window* x : Chain(w, !(fs & QPF_NOINHERIT))) {
        // Both ids are tried on one window before moving on: id2 set on the window itself wins
        // over id1 set on its owner.
        for (int which = 0; which < 2; ++which) {
            ULONG id = which == 0 ? id1 : id2;
            if (!id) continue;
            PresParam* p = FindParam(x, id);
            if (!p) continue;
            if (pulId) *pulId = id;
            bool asIndex =
                (which == 0 && (fs & QPF_ID1COLORINDEX)) || (which == 1 && (fs & QPF_ID2COLORINDEX));
            if (asIndex && p->data.size() >= sizeof(LONG)) {
                // The attribute holds a colour index; the caller wants the RGB value.
                LONG index;
                std::memcpy(&index, p->data.data(), sizeof index);
                ULONG rgb = IndexToRgb(index);
                ULONG n = std::min<ULONG>(cbBuf, sizeof rgb);
                if (pbBuf) std::memcpy(pbBuf, &rgb, n);
                return pbBuf ? n : 0;
            }
            // A short buffer gets the first cbBuf bytes. Without a buffer the result is 0, though
            // pulId already names the id found.
            ULONG n = std::min<ULONG>(cbBuf, static_cast<ULONG>(p->data.size()));
            if (pbBuf && n) std::memcpy(pbBuf, p->data.data(), n);
            return pbBuf ? n : 0;
        }
    }
    if (pulId) *pulId = 0;
    return 0;
}

BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    auto it = std::find_if(w->presParams.begin(), w->presParams.end(),
                           [&](const PresParam& p) { return p.id == id; });
    // Only the window's own value can be removed; an inherited one gives FALSE.
    if (it == w->presParams.end()) return FALSE;
    w->presParams.erase(it);
    if (IsShown(w)) InvalidateWindow(w, nullptr, true);
    Notify(w, id);
    return TRUE;
}
