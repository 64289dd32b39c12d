// System values: the screen from the host, and the metrics the controls share.
#include "shell/sysvalues.h"
#include "win/wm.h"

using namespace pm::win;

LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
    State& s = S();
    // The alarm's values belong to the shell, which sounds it.
    if (LONG v = 0; pm::shell::ShellSysValue(iSysValue, &v)) return v;
    switch (iSysValue) {
        case SV_SWAPBUTTON:
            return FALSE;
        case SV_DBLCLKTIME:
            return 500;
        case SV_CXDBLCLK:
        case SV_CYDBLCLK:
            return 4;
        case SV_CXSIZEBORDER:
        case SV_CYSIZEBORDER:
            return 4;
        case SV_CURSORRATE:
            return 500;
        case SV_FIRSTSCROLLRATE:
            return 200;
        case SV_SCROLLRATE:
            return 50;
        case SV_CXSCREEN:
            return s.screenCx;
        case SV_CYSCREEN:
            return s.screenCy;
        case SV_CXVSCROLL:
        case SV_CYHSCROLL:
        case SV_CYVSCROLLARROW:
        case SV_CXHSCROLLARROW:
            return 16;
        case SV_CXBORDER:
        case SV_CYBORDER:
            return 1;
        case SV_CXDLGFRAME:
        case SV_CYDLGFRAME:
            return 3;
        case SV_CYTITLEBAR:
            return 22;
        case SV_CYVSLIDER:
        case SV_CXHSLIDER:
            return 16;
        case SV_CXMINMAXBUTTON:
        case SV_CYMINMAXBUTTON:
            return 22;
        case SV_CYMENU:
            return 22;
        case SV_CXFULLSCREEN:
            return s.screenCx;
        case SV_CYFULLSCREEN:
            return s.screenCy - 22;
        case SV_CXICON:
        case SV_CYICON:
        case SV_CXPOINTER:
        case SV_CYPOINTER:
            return 32;
        case SV_CMOUSEBUTTONS:
            return 3;
        case SV_CXALIGN:
        case SV_CYALIGN:
            return 8;
        case SV_CTIMERS:
            return 256;
        default:
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return 0;
    }
}
