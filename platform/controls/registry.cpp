// The built-in window classes, registered from one table at WinInitialize.
#include "controls/frame_internal.h"
#include "win/wm_internal.h"

namespace pm::controls {

// Registers a fixed set of window classes by walking one constant table. Each row binds a class
// name to its window procedure, its class style and the number of data bytes reserved in every
// window of that class. The procedures declared here are only named in the table, so they run
// later, when a window of their class receives a message.
MRESULT EXPENTRY EntryFieldWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY ButtonWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY StaticWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY ListBoxWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY ComboBoxWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY MinimizedIconWndProc(HWND, ULONG, MPARAM, MPARAM);

namespace {
struct BuiltinClass {
    PSZ name;
    PFNWP proc;
    ULONG style;
    // The scroll bar and static control keep a pointer to their state at offset 0 of these bytes,
    // so 8 leaves room for one 64-bit pointer.
    ULONG cbWindowData;
};

// Each control file exports its window procedure; add one row per class.
const BuiltinClass kClasses[] = {
    {WC_ENTRYFIELD, EntryFieldWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_BUTTON, ButtonWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_STATIC, StaticWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_LISTBOX, ListBoxWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_COMBOBOX, ComboBoxWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_FRAME, FrameWndProc, CS_FRAME | CS_CLIPCHILDREN, 16},
    {WC_TITLEBAR, TitleBarWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_SYSMENUBUTTON, SysMenuButtonWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_MINMAX, MinMaxWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {WC_MENU, MenuWndProc, CS_PARENTCLIP | CS_SYNCPAINT | CS_SAVEBITS, 8},
    {WC_SCROLLBAR, ScrollBarWndProc, CS_PARENTCLIP | CS_SYNCPAINT, 8},
    {const_cast<PSZ>(win::kMinimizedIconClass), MinimizedIconWndProc, CS_SIZEREDRAW, 8},
    {nullptr, nullptr, 0, 0},
};
}  // namespace

void RegisterBuiltinClasses(HAB hab) {
    for (const BuiltinClass& c : kClasses) {
        // The loop also visits the closing all-null row; its null name keeps it from being
        // registered.
        if (c.name) WinRegisterClass(hab, c.name, c.proc, c.style, c.cbWindowData);
    }
}

}  // namespace pm::controls
