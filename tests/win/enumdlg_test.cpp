// Tab and group order of a dialog's items.
#include "wm_fixture.h"

using namespace wmtest;

namespace {

// The items form five groups, each running from one WS_GROUP item to the next: label; entry;
// radio1 to radio4; check and hidden; ok and cancel.
class EnumDlgTest : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        dlg = Make(HWND_DESKTOP, 0, 0, 300, 300, 0);  // the items count even while the dialog is hidden
        // HWND_BOTTOM puts each new item behind the earlier ones, so the order of the lines below
        // is the order in which the dialog is walked.
        auto item = [&](ULONG style) { return Make(dlg, 0, 0, 10, 10, style, 0, NULLHANDLE, HWND_BOTTOM); };
        // Has no WS_GROUP, yet counts as the start of a group because it is the first child.
        label = item(WS_VISIBLE);
        entry = item(WS_VISIBLE | WS_TABSTOP | WS_GROUP);
        radio1 = item(WS_VISIBLE | WS_TABSTOP | WS_GROUP);
        radio2 = item(WS_VISIBLE);
        radio3 = item(WS_VISIBLE | WS_DISABLED);
        radio4 = item(WS_VISIBLE);
        check = item(WS_VISIBLE | WS_TABSTOP | WS_GROUP);
        // A tab stop that is not visible, between check and ok, so moving by tab in either
        // direction has to pass over it.
        hidden = item(WS_TABSTOP);
        ok = item(WS_VISIBLE | WS_TABSTOP | WS_GROUP);
        cancel = item(WS_VISIBLE | WS_TABSTOP);
        // A child of radio1 and not of the dialog. A search that starts here has to begin from
        // radio1, so the next tab item is check and the next in the group radio2.
        inner = Make(radio1, 0, 0, 5, 5);
    }
    HWND dlg, label, entry, radio1, radio2, radio3, radio4, check, hidden, ok, cancel, inner;
};

TEST_F(EnumDlgTest, FollowsTabStopsAndGroups) {
    struct Case {
        const char* name;
        HWND from;
        ULONG code;
        HWND expected;
    } cases[] = {
        {"first tab item", NULLHANDLE, EDI_FIRSTTABITEM, entry},
        {"last tab item", NULLHANDLE, EDI_LASTTABITEM, cancel},
        {"next tab from nothing", NULLHANDLE, EDI_NEXTTABITEM, entry},
        {"next tab", entry, EDI_NEXTTABITEM, radio1},
        {"next tab from a non-tab item", radio2, EDI_NEXTTABITEM, check},
        {"next tab skips a hidden one", check, EDI_NEXTTABITEM, ok},
        {"next tab wraps", cancel, EDI_NEXTTABITEM, entry},
        {"previous tab wraps", entry, EDI_PREVTABITEM, cancel},
        {"previous tab skips a hidden one", ok, EDI_PREVTABITEM, check},
        {"a grandchild stands for its item", inner, EDI_NEXTTABITEM, check},
        {"first of the group", radio2, EDI_FIRSTGROUPITEM, radio1},
        {"last of the group", radio2, EDI_LASTGROUPITEM, radio4},
        {"next in group skips a disabled one", radio2, EDI_NEXTGROUPITEM, radio4},
        {"next in group wraps", radio4, EDI_NEXTGROUPITEM, radio1},
        {"previous in group wraps", radio1, EDI_PREVGROUPITEM, radio4},
        {"previous in group", radio4, EDI_PREVGROUPITEM, radio2},
        {"the first child starts a group", label, EDI_NEXTGROUPITEM, label},
        {"a group of two", cancel, EDI_NEXTGROUPITEM, ok},
        {"next in group of a grandchild", inner, EDI_NEXTGROUPITEM, radio2},
    };
    // From radio2, the next group item passes the disabled radio3 and gives radio4, while the next
    // tab item passes both, as neither is a tab stop, and gives check.
    for (const Case& c : cases) EXPECT_EQ(WinEnumDlgItem(dlg, c.from, c.code), c.expected) << c.name;
}

TEST_F(EnumDlgTest, WindowsOutsideTheDialogAndEmptyDialogs) {
    // Serves twice: as a window that is no item of the dialog, and as a dialog without any items.
    HWND stranger = Make(HWND_DESKTOP, 0, 0, 10, 10);
    EXPECT_EQ(WinEnumDlgItem(dlg, stranger, EDI_NEXTTABITEM), NULLHANDLE);
    EXPECT_EQ(WinEnumDlgItem(stranger, NULLHANDLE, EDI_FIRSTTABITEM), NULLHANDLE);
    // 99 is none of the EDI codes. The error is read straight afterwards, before another call
    // could replace it.
    EXPECT_EQ(WinEnumDlgItem(dlg, entry, 99), NULLHANDLE);
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_PARAMETER_OUT_OF_RANGE));
}

}  // namespace
