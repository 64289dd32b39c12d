// Tab and group order of a dialog's items. The items are the dialog's
// children in z-order (the first is the top). A tab item is visible,
// enabled and has WS_TABSTOP. A group starts at a window with WS_GROUP (or
// at the first child) and runs up to the next window with WS_GROUP; moving
// within a group wraps around in it and skips hidden and disabled windows.
#include <algorithm>

#include "win/wm.h"

namespace {

using namespace pm::win;

bool Usable(const Window* w) {
    return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}
bool TabItem(const Window* w) {
    return Usable(w) && (w->style & WS_TABSTOP);
}

// Steps from index from (exclusive) through [begin, end) with wrapping; the
// start itself comes last. from == end - 1 with step 1 starts at begin.
HWND Scan(const std::vector<Window*>& items, long begin, long end, long from, int step,
          bool (*ok)(const Window*)) {
    long n = end - begin;
    for (long k = 1; k <= n; ++k) {
        long i = begin + (((from - begin) + step * k) % n + n) % n;
        if (ok(items[static_cast<std::size_t>(i)])) return items[static_cast<std::size_t>(i)]->hwnd;
    }
    return NULLHANDLE;
}

}  // namespace

HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
    Window* dlg = Check(hwndDlg);
    if (!dlg) return NULLHANDLE;
    const std::vector<Window*>& items = dlg->children;
    long n = static_cast<long>(items.size());
    if (n == 0) return NULLHANDLE;
    long at = -1;
    if (hwnd) {
        Window* w = Check(hwnd);
        if (!w) return NULLHANDLE;
        // A window inside an item stands for that item.
        while (w && w->parent != dlg) w = w->parent;
        if (!w) {
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return NULLHANDLE;
        }
        at = std::find(items.begin(), items.end(), w) - items.begin();
    }
    switch (code) {
        case EDI_FIRSTTABITEM:
            return Scan(items, 0, n, n - 1, 1, TabItem);
        case EDI_LASTTABITEM:
            return Scan(items, 0, n, 0, -1, TabItem);
        case EDI_NEXTTABITEM:
            return Scan(items, 0, n, at < 0 ? n - 1 : at, 1, TabItem);
        case EDI_PREVTABITEM:
            return Scan(items, 0, n, at < 0 ? 0 : at, -1, TabItem);
        case EDI_FIRSTGROUPITEM:
        case EDI_LASTGROUPITEM:
        case EDI_NEXTGROUPITEM:
        case EDI_PREVGROUPITEM: {
            long i = at < 0 ? 0 : at;
            long begin = i, end = i + 1;
            while (begin > 0 && !(items[static_cast<std::size_t>(begin)]->style & WS_GROUP)) --begin;
            while (end < n && !(items[static_cast<std::size_t>(end)]->style & WS_GROUP)) ++end;
            if (code == EDI_FIRSTGROUPITEM) return Scan(items, begin, end, end - 1, 1, Usable);
            if (code == EDI_LASTGROUPITEM) return Scan(items, begin, end, begin, -1, Usable);
            if (code == EDI_NEXTGROUPITEM) return Scan(items, begin, end, at < 0 ? end - 1 : i, 1, Usable);
            return Scan(items, begin, end, at < 0 ? begin : i, -1, Usable);
        }
        default:
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return NULLHANDLE;
    }
}
