// System values: the screen from the host, and the metrics the controls share.
#include "shell/sysvalues.h"
#include "win/wm.h"

using namespace pm::win;

namespace {

// A system value: a fixed number, or one added to a measure of the screen
// read at the time of the query.
struct SysValue {
    LONG id;
    LONG value;
    int State::*screen = nullptr;
};

constexpr SysValue kSysValues[] = {
    {SV_SWAPBUTTON, FALSE},
    {SV_DBLCLKTIME, 500},
    {SV_CXDBLCLK, 4},
    {SV_CYDBLCLK, 4},
    {SV_CXSIZEBORDER, 4},
    {SV_CYSIZEBORDER, 4},
    {SV_CURSORRATE, 500},
    {SV_FIRSTSCROLLRATE, 200},
    {SV_SCROLLRATE, 50},
    {SV_CXSCREEN, 0, &State::screenCx},
    {SV_CYSCREEN, 0, &State::screenCy},
    {SV_CXVSCROLL, 16},
    {SV_CYHSCROLL, 16},
    {SV_CYVSCROLLARROW, 16},
    {SV_CXHSCROLLARROW, 16},
    {SV_CXBORDER, 1},
    {SV_CYBORDER, 1},
    {SV_CXDLGFRAME, 3},
    {SV_CYDLGFRAME, 3},
    {SV_CYTITLEBAR, 22},
    {SV_CYVSLIDER, 16},
    {SV_CXHSLIDER, 16},
    {SV_CXMINMAXBUTTON, 22},
    {SV_CYMINMAXBUTTON, 22},
    {SV_CYMENU, 22},
    {SV_CXFULLSCREEN, 0, &State::screenCx},
    {SV_CYFULLSCREEN, -22, &State::screenCy},  // the screen less a title bar
    {SV_CXICON, 32},
    {SV_CYICON, 32},
    {SV_CXPOINTER, 32},
    {SV_CYPOINTER, 32},
    {SV_CMOUSEBUTTONS, 3},
    {SV_CXALIGN, 8},
    {SV_CYALIGN, 8},
    {SV_CTIMERS, 256},
};

}  // namespace

LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
    // The alarm's values belong to the shell, which sounds it.
    if (LONG v = 0; pm::shell::ShellSysValue(iSysValue, &v)) return v;
    for (const SysValue& sv : kSysValues) {
        if (sv.id != iSysValue) continue;
        return sv.screen ? sv.value + S().*sv.screen : sv.value;
    }
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return 0;
}
