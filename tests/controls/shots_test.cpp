// Pictures of every control kind in its states, for looking at by eye
// (shots/controls-*.png), with a few pixel checks of what must be there.
#include "controls_fixture.h"

using namespace ctltest;

namespace {

// Window coordinates count from the lower left corner, so the point is mapped to desktop
// coordinates before the screen is read. The entry field check calls this for x 0 and x 6 in the
// same row, 15 up from the bottom edge.
ULONG Pixel(HWND hwnd, LONG x, LONG y) {
    POINTL pt = {x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return headless::PixelAt(pt.x, pt.y);
}

}  // namespace

class Shots : public ControlsTest {};

TEST_F(Shots, EntryFields) {
    MakeEntryField(1, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 50, 270, "Normal field");
    HWND focused =
        MakeEntryField(2, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 50, 230, "Focused, part selected");
    MakeEntryField(3, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN | ES_READONLY, 99, 190,
                   "C:\\TEMPLATE\\COM10.BIN");
    MakeEntryField(4, WS_TABSTOP | ES_MARGIN | WS_DISABLED, 50, 150, "Disabled field");
    MakeEntryField(5, WS_TABSTOP | ES_MARGIN | ES_CENTER, 50, 110, "Centred");
    HWND scrolled = MakeEntryField(6, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 99, 70,
                                   "A long line that scrolls to keep the caret in view at its end");
    MakeEntryField(7, WS_TABSTOP, 50, 30, "Without a margin");
    // Only one window can have the focus. This field gets it first, while its caret is placed, and
    // then gives it up to the field with the part selection, which is the one pictured as focused.
    Focus(scrolled);
    // The text has 61 characters, so 61 is the position after the last one. Equal ends select
    // nothing and just place the caret there. If the text changes length, both numbers must
    // follow.
    WinSendMsg(scrolled, EM_SETSEL, MPFROM2SHORT(61, 61), 0);
    Focus(focused);
    // Offsets count from 0 and the end is exclusive, so 9 to 13 covers "part", which follows the
    // eight characters of "Focused," and a space.
    WinSendMsg(focused, EM_SETSEL, MPFROM2SHORT(9, 13), 0);
    Shot("entryfields");
    // The sunken border's dark outer line and the field inside.
    Run({[focused] { EXPECT_NE(Pixel(focused, 0, 15), Pixel(focused, 6, 15)); }});
}

TEST_F(Shots, Buttons) {
    Make(WC_BUTTON, "Normal", BS_PUSHBUTTON, 20, 260, 120, 36, 1);
    Make(WC_BUTTON, "~Print", BS_PUSHBUTTON | BS_DEFAULT, 160, 260, 120, 36, 2);
    HWND pressed = Make(WC_BUTTON, "Pressed", BS_PUSHBUTTON, 300, 260, 120, 36, 3);
    HWND focused = Make(WC_BUTTON, "~Focused", BS_PUSHBUTTON, 20, 210, 120, 36, 4);
    Make(WC_BUTTON, "Disabled", BS_PUSHBUTTON | WS_DISABLED, 160, 210, 120, 36, 5);
    HWND checked = Make(WC_BUTTON, "Auto-Mi~nimize after printing.", BS_AUTOCHECKBOX, 20, 170, 268, 20, 6);
    Make(WC_BUTTON, "Auto-~Close after printing.", BS_AUTOCHECKBOX, 20, 145, 240, 20, 7);
    HWND dis = Make(WC_BUTTON, "Disabled, checked", BS_AUTOCHECKBOX | WS_DISABLED, 20, 120, 240, 20, 8);
    // WS_GROUP starts the radio group here. The two buttons below lack the style and so belong to
    // the same group.
    HWND r1 = Make(WC_BUTTON, "~One", WS_GROUP | BS_AUTORADIOBUTTON, 20, 80, 120, 20, 9);
    Make(WC_BUTTON, "~Two", BS_AUTORADIOBUTTON, 20, 55, 120, 20, 10);
    Make(WC_BUTTON, "Disabled", BS_AUTORADIOBUTTON | WS_DISABLED, 20, 30, 120, 20, 11);
    // The highlight and check states are set by message, without clicks, so the focus does not
    // move and the disabled box can be checked too.
    WinSendMsg(pressed, BM_SETHILITE, MPFROMSHORT(TRUE), 0);
    WinSendMsg(checked, BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSendMsg(dis, BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSendMsg(r1, BM_SETCHECK, MPFROMSHORT(1), 0);
    Focus(focused);
    Shot("buttons");
    // A second picture is needed because the push button and the checkbox cannot show the focus
    // together.
    Focus(checked);
    Shot("checkbox-focused");
}

TEST_F(Shots, Statics) {
    Make(WC_STATIC, "Reminder:", SS_TEXT | DT_BOTTOM, 20, 280, 96, 20, 1);
    Make(WC_STATIC, "~Left aligned", SS_TEXT | DT_LEFT | DT_VCENTER, 20, 250, 200, 20, 2);
    Make(WC_STATIC, "Centred", SS_TEXT | DT_CENTER | DT_VCENTER, 20, 225, 200, 20, 3);
    Make(WC_STATIC, "Right aligned", SS_TEXT | DT_RIGHT | DT_VCENTER, 20, 200, 200, 20, 4);
    Make(WC_STATIC, "A longer text that breaks between its words onto the lines below",
         SS_TEXT | DT_WORDBREAK, 240, 200, 200, 80, 5);
    Make(WC_STATIC, "Disabled text", SS_TEXT | DT_VCENTER | WS_DISABLED, 20, 175, 200, 20, 6);
    // The box spans x 20 to 308 and y 20 to 160, so the entry field at 50, 100 lies within it and
    // the four shapes from x 330 on stay clear of it.
    Make(WC_STATIC, "Send-to Address", WS_GROUP | SS_GROUPBOX, 20, 20, 288, 140, 7);
    MakeEntryField(8, ES_MARGIN, 50, 100, "Inside the group");
    Make(WC_STATIC, "", SS_FGNDRECT, 330, 100, 40, 40, 9);
    Make(WC_STATIC, "", SS_HALFTONERECT, 380, 100, 40, 40, 10);
    Make(WC_STATIC, "", SS_FGNDFRAME, 330, 40, 40, 40, 11);
    Make(WC_STATIC, "", SS_HALFTONEFRAME, 380, 40, 40, 40, 12);
    Shot("statics");
}

TEST_F(Shots, ListBoxes) {
    HWND lb = Make(WC_LISTBOX, "", WS_TABSTOP, 20, 100, 200, 200, 1);
    for (const char* s : {"Commercial 10", "DL", "C5", "Monarch", "Custom", "C6", "Another one", "Baronial",
                          "Catalog", "Executive", "Legal"})
        WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    // LIT_END keeps the items in the order of insertion, so index 2 is "C5".
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    HWND wide = Make(WC_LISTBOX, "", WS_TABSTOP | LS_HORZSCROLL, 240, 100, 220, 200, 2);
    for (int i = 0; i < 6; ++i) {
        // Each row is 74 characters long: 6 for "Type 0", 40 spaces and 28 for the path part. That
        // is far more than a list 220 wide can show, so there is something to scroll.
        std::string s = "Type " + std::to_string(i) + std::string(40, ' ') + ">>C:\\TEMPLATES\\ENVELOPE" +
                        std::to_string(i) + ".BIN";
        WinSendMsg(wide, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s.c_str()));
    }
    WinSendMsg(wide, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // SB_SLIDERPOSITION jumps straight to position 200, so the picture shows the rows scrolled
    // sideways and not from their start.
    WinSendMsg(wide, WM_HSCROLL, MPFROMSHORT(2), MPFROM2SHORT(200, SB_SLIDERPOSITION));
    HWND empty = Make(WC_LISTBOX, "", WS_TABSTOP | WS_DISABLED, 20, 20, 200, 60, 3);
    (void)empty;
    Focus(lb);
    Shot("listboxes");
}

TEST_F(Shots, ComboBoxes) {
    Make(WC_STATIC, "Envelope Type", SS_TEXT | DT_BOTTOM, 24, 270, 132, 20, 1);
    // The height of 150 includes the list when it is dropped. The closed box takes up just the top
    // of that rectangle, right under the label at y 270.
    HWND cb = Make(WC_COMBOBOX, "", WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | CBS_COMPATIBLE, 24, 120, 216,
                   150, 2);
    for (const char* s : {"Commercial 10", "DL", "C5", "Monarch", "Custom", "C6", "Baronial", "Legal"})
        WinSendMsg(cb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s));
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    HWND plain = Make(WC_COMBOBOX, "", WS_TABSTOP | CBS_DROPDOWNLIST, 260, 120, 200, 150, 3);
    WinSendMsg(plain, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("Not focused"));
    WinSendMsg(plain, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    HWND editable = Make(WC_COMBOBOX, "", WS_TABSTOP | CBS_DROPDOWN, 260, 60, 200, 150, 4);
    WinSetWindowText(editable, "Editable");
    Focus(cb);
    Shot("combobox-focused");
    WinSendMsg(cb, CBM_SHOWLIST, MPFROMSHORT(TRUE), 0);
    // The key goes through the queue, so Pump has to run before the picture. Item 0, "Commercial
    // 10", is selected at this point and "DL" is the next row down.
    headless::Key(VK_DOWN);
    Pump();
    Shot("combobox-dropped", HWND_DESKTOP);
}
