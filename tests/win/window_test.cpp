// Creating and destroying windows, the tree, classes, window words and text.
#include <cstring>

#include "wm_fixture.h"

using namespace wmtest;

namespace {

class WindowTest : public WmTest {};

// One row of the creation table. The size matters twice: a zero cx and cy should suppress WM_SIZE,
// and a non-zero cx also turns on the check of the message's parameters.
struct CreateCase {
    const char* name;
    const char* cls;
    LONG cx, cy;
    std::vector<ULONG> expected;
};

// The two classes differ only in CS_MOVENOTIFY, so the four rows cover each mix of that style with
// an empty or a sized window. WM_MOVE follows the class style and WM_SIZE follows the size.
TEST_F(WindowTest, CreateSendsCreateThenSizeThenMove) {
    const CreateCase cases[] = {
        {"sized, move-notify", kRecClass, 40, 30, {WM_CREATE, WM_SIZE, WM_MOVE}},
        {"empty, move-notify", kRecClass, 0, 0, {WM_CREATE, WM_MOVE}},
        {"sized, plain", kPlainClass, 40, 30, {WM_CREATE, WM_SIZE}},
        {"empty, plain", kPlainClass, 0, 0, {WM_CREATE}},
    };
    HWND parent = Make(HWND_DESKTOP, 0, 0, 200, 200);
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Record also empties the log, which drops what the parent and the earlier cases left.
        // WM_SHOW and WM_ADJUSTWINDOWPOS are listed although no case expects them, so that the
        // comparison fails if creation sends one.
        Record({WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOW, WM_ADJUSTWINDOWPOS});
        HWND w = WinCreateWindow(parent, c.cls, "", WS_VISIBLE, 5, 6, c.cx, c.cy, NULLHANDLE, HWND_TOP, 1,
                                 nullptr, nullptr);
        ASSERT_NE(w, NULLHANDLE);
        std::vector<ULONG> got;
        for (const Msg& m : Log()) got.push_back(m.msg);
        EXPECT_EQ(got, c.expected);
        if (c.cx) {
            // WM_SIZE sits at index 1, right after WM_CREATE. Its first parameter, the old size,
            // is 0, and the second packs the new one with cx in the low word: 40 by 30 gives
            // 0x001E0028.
            EXPECT_EQ(Log()[1], (Msg{w, WM_SIZE, 0, ULONG(MAKEULONG(c.cx, c.cy))}));
        }
    }
}

TEST_F(WindowTest, CreateStructAndPresParamsArriveWithCreate) {
    HWND parent = Make(HWND_DESKTOP, 10, 10, 300, 200);
    HWND owner = Make(HWND_DESKTOP, 0, 0, 10, 10);
    // The block starts with the number of bytes that follow it: id, cbParam and a four-byte value
    // make 12. The inner count, 4, covers the value alone.
    struct {
        ULONG cb;
        ULONG id, cbParam;
        LONG value;
    } pp = {12, PP_BACKGROUNDCOLOR, 4, 0x123456};
    int ctlData = 42;
    bool checked = false;
    // The checks run while the window is still being created, since the structure is only promised
    // for the duration of the message. They use EXPECT because ASSERT cannot return from a lambda
    // with a result, and the flag proves that the handler ran at all.
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool*) -> MRESULT {
        if (msg != WM_CREATE) return nullptr;
        auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
        // The control data pointer arrives twice, as the first parameter and inside the structure.
        EXPECT_EQ(PVOIDFROMMP(mp1), &ctlData);
        EXPECT_EQ(cs->pCtlData, &ctlData);
        EXPECT_EQ(cs->hwndParent, parent);
        EXPECT_EQ(cs->hwndOwner, owner);
        EXPECT_EQ(cs->id, 77u);
        EXPECT_EQ(cs->x, 1);
        EXPECT_EQ(cs->y, 2);
        EXPECT_EQ(cs->cx, 30);
        EXPECT_EQ(cs->cy, 40);
        EXPECT_STREQ(cs->pszText, "hello");
        EXPECT_STREQ(cs->pszClass, kRecClass);
        // The window is already linked to its parent when WM_CREATE arrives, so a handler may walk
        // the tree.
        EXPECT_EQ(WinQueryWindow(hwnd, QW_PARENT), parent);
        LONG color = 0;
        ULONG found = 0;
        // The result is the number of bytes copied. QPF_NOINHERIT stops the search at this window,
        // so the value can only come from the block passed at creation.
        EXPECT_EQ(WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, &found, sizeof color, &color, QPF_NOINHERIT),
                  4u);
        EXPECT_EQ(color, 0x123456);
        checked = true;
        return nullptr;
    };
    HWND w = WinCreateWindow(parent, kRecClass, "hello", 0, 1, 2, 30, 40, owner, HWND_TOP, 77, &ctlData, &pp);
    ASSERT_NE(w, NULLHANDLE);
    EXPECT_TRUE(checked);
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77);
    EXPECT_EQ(WinQueryWindow(w, QW_OWNER), owner);
}

// Answering TRUE to WM_CREATE refuses the window. The caller then gets a null handle and the
// parent is left with no child.
TEST_F(WindowTest, CreateFailsWhenCreateAnswersTrue) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    Record({WM_CREATE, WM_DESTROY, WM_SIZE});
    // Setting the flag makes the recording procedure return this TRUE as it is. Without the flag
    // WinDefWindowProc would give the answer.
    OnMessage() = [](HWND, ULONG msg, MPARAM, MPARAM, bool* handled) -> MRESULT {
        if (msg != WM_CREATE) return nullptr;
        *handled = true;
        return MRFROMLONG(TRUE);
    };
    EXPECT_EQ(Make(parent, 0, 0, 10, 10), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), NULLHANDLE);
    // WM_SIZE is recorded too, so a count of two also shows that a refused window is never sized.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].msg, ULONG(WM_CREATE));
    EXPECT_EQ(Log()[1].msg, ULONG(WM_DESTROY));  // the window can free what it made
}

// Destruction follows both links, parent to child and owner to owned. The tree is top over a and
// b, with a1 under a, while one more window on the desktop is owned by b.
TEST_F(WindowTest, DestroyTellsParentThenChildrenDepthFirstAndOwnedWindows) {
    HWND top = Make(HWND_DESKTOP, 0, 0, 300, 300);
    HWND a = Make(top, 0, 0, 50, 50);
    HWND a1 = Make(a, 0, 0, 10, 10);
    HWND b = Make(top, 60, 0, 50, 50);
    // This window is a child of the desktop, not of top, so ownership by b is the only reason for
    // it to go.
    HWND owned = Make(HWND_DESKTOP, 400, 0, 50, 50, WS_VISIBLE, 0, b);
    HWND unrelated = Make(HWND_DESKTOP, 500, 0, 50, 50);
    Record({WM_DESTROY});
    std::vector<bool> childrenAliveAtParentDestroy;
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, bool*) -> MRESULT {
        // Asked from inside top's own WM_DESTROY: a parent can still use its children at that
        // moment.
        if (msg == WM_DESTROY && hwnd == top)
            childrenAliveAtParentDestroy = {WinIsWindow(hab, a) != 0, WinIsWindow(hab, b) != 0};
        return nullptr;
    };
    ASSERT_TRUE(WinDestroyWindow(top));
    // The owned window goes first, before top hears anything. After that each parent precedes its
    // children, and a's whole branch is finished before b.
    std::vector<Msg> expected = {{owned, WM_DESTROY, 0, 0},
                                 {top, WM_DESTROY, 0, 0},
                                 {a, WM_DESTROY, 0, 0},
                                 {a1, WM_DESTROY, 0, 0},
                                 {b, WM_DESTROY, 0, 0}};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(childrenAliveAtParentDestroy, (std::vector<bool>{true, true}));
    for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(WinIsWindow(hab, h));
    // A desktop window without an owner shares no link with top and has to survive.
    EXPECT_TRUE(WinIsWindow(hab, unrelated));
}

// The window destroys itself in the middle of handling a message, so its handle dies while its
// procedure is still on the call stack.
TEST_F(WindowTest, DestroyInsideOwnHandlerIsSafe) {
    HWND top = Make(HWND_DESKTOP, 0, 0, 300, 300);
    HWND child = Make(top, 0, 0, 50, 50);
    // Starts as true so that the test also fails when the handler never gets as far as the
    // assignment.
    bool afterDestroy = true;
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, bool* handled) -> MRESULT {
        if (msg == WM_USER) {
            WinDestroyWindow(hwnd);
            // Everything on the gone window fails cleanly from here on.
            afterDestroy = WinSetWindowPos(hwnd, NULLHANDLE, 1, 1, 1, 1, SWP_MOVE) ||
                           WinIsWindow(hab, hwnd) || WinQueryWindowPtr(hwnd, 0) != nullptr;
            *handled = true;
            return MRFROMLONG(7);
        }
        // The child is already being destroyed when it asks again. The second request must not
        // send WM_DESTROY once more, or this handler would recurse without end.
        if (msg == WM_DESTROY && hwnd == child) WinDestroyWindow(hwnd);  // again, from inside
        return nullptr;
    };
    // The answer still reaches the sender although the window that gave it no longer exists.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(top, WM_USER, 0, 0)), 7u);
    EXPECT_FALSE(afterDestroy);
    EXPECT_FALSE(WinIsWindow(hab, top));
    EXPECT_FALSE(WinIsWindow(hab, child));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_HWND));
}

// Here the request comes from below. The child destroys its parent, gets WM_DESTROY as part of
// that, and asks for the same parent again while the first request is still running.
TEST_F(WindowTest, ChildDestroyingItsParentFromWmDestroy) {
    HWND top = Make(HWND_DESKTOP, 0, 0, 300, 300);
    HWND child = Make(top, 0, 0, 50, 50);
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, bool*) -> MRESULT {
        if (msg == WM_USER) WinDestroyWindow(top);
        if (msg == WM_DESTROY && hwnd == child) WinDestroyWindow(top);
        return nullptr;
    };
    // The nesting is WM_USER to the child, destruction of top, WM_DESTROY to the child, then the
    // second request for top. Both windows must be gone once it unwinds.
    WinSendMsg(child, WM_USER, 0, 0);
    EXPECT_FALSE(WinIsWindow(hab, top));
    EXPECT_FALSE(WinIsWindow(hab, child));
}

// Runs a table of calls against handles that name no window. Each call has to return its own
// failure value and leave the same error code.
TEST_F(WindowTest, CallsOnDestroyedOrBogusHandlesFailCleanly) {
    HWND gone = Make(HWND_DESKTOP, 0, 0, 50, 50);
    ASSERT_TRUE(WinDestroyWindow(gone));
    HWND reborn = Make(HWND_DESKTOP, 0, 0, 50, 50);
    ASSERT_NE(reborn, gone);  // a new window never takes the handle of a gone one at once
    // The calls report failure in different ways: FALSE, zero, a null pointer or a null handle.
    // The function turns each of these into true, so that one loop can check them all.
    struct Call {
        const char* name;
        std::function<bool(HWND)> fails;
    };
    // Output space shared by the lambdas that capture by reference. The contents don't matter,
    // because the calls are expected to fail.
    RECTL rcl{0, 0, 1, 1};
    SWP swp;
    POINTL pt{0, 0};
    char text[8];
    const Call calls[] = {
        {"WinSendMsg", [](HWND h) { return WinSendMsg(h, WM_USER, 0, 0) == nullptr; }},
        {"WinPostMsg", [](HWND h) { return !WinPostMsg(h, WM_USER, 0, 0); }},
        {"WinDestroyWindow", [](HWND h) { return !WinDestroyWindow(h); }},
        {"WinSetWindowPos",
         [](HWND h) { return !WinSetWindowPos(h, HWND_TOP, 0, 0, 5, 5, SWP_SIZE | SWP_ZORDER); }},
        {"WinQueryWindowPos", [&](HWND h) { return !WinQueryWindowPos(h, &swp); }},
        {"WinQueryWindowRect", [&](HWND h) { return !WinQueryWindowRect(h, &rcl); }},
        {"WinShowWindow", [](HWND h) { return !WinShowWindow(h, TRUE); }},
        {"WinEnableWindow", [](HWND h) { return !WinEnableWindow(h, FALSE); }},
        {"WinIsWindowVisible", [](HWND h) { return !WinIsWindowVisible(h); }},
        {"WinQueryWindow", [](HWND h) { return WinQueryWindow(h, QW_PARENT) == NULLHANDLE; }},
        {"WinSetParent", [](HWND h) { return !WinSetParent(h, HWND_DESKTOP, FALSE); }},
        {"WinSetOwner", [](HWND h) { return !WinSetOwner(h, NULLHANDLE); }},
        {"WinQueryWindowULong", [](HWND h) { return WinQueryWindowULong(h, QWL_STYLE) == 0; }},
        {"WinSetWindowULong", [](HWND h) { return !WinSetWindowULong(h, 0, 1); }},
        {"WinSetWindowPtr", [](HWND h) { return !WinSetWindowPtr(h, 0, nullptr); }},
        {"WinSubclassWindow", [](HWND h) { return WinSubclassWindow(h, WinDefWindowProc) == nullptr; }},
        {"WinSetWindowText", [](HWND h) { return !WinSetWindowText(h, "x"); }},
        {"WinQueryWindowText", [&](HWND h) { return WinQueryWindowText(h, sizeof text, text) == 0; }},
        {"WinSetFocus", [](HWND h) { return !WinSetFocus(HWND_DESKTOP, h); }},
        {"WinSetActiveWindow", [](HWND h) { return !WinSetActiveWindow(HWND_DESKTOP, h); }},
        {"WinSetCapture", [](HWND h) { return !WinSetCapture(HWND_DESKTOP, h); }},
        {"WinSetSysModalWindow", [](HWND h) { return !WinSetSysModalWindow(HWND_DESKTOP, h); }},
        {"WinInvalidateRect", [](HWND h) { return !WinInvalidateRect(h, nullptr, TRUE); }},
        {"WinBeginPaint", [&](HWND h) { return WinBeginPaint(h, NULLHANDLE, &rcl) == NULLHANDLE; }},
        {"WinGetPS", [](HWND h) { return WinGetPS(h) == NULLHANDLE; }},
        {"WinMapWindowPoints", [&](HWND h) { return !WinMapWindowPoints(h, HWND_DESKTOP, &pt, 1); }},
        {"WinWindowFromPoint", [&](HWND h) { return WinWindowFromPoint(h, &pt, TRUE) == NULLHANDLE; }},
        {"WinSetPresParam",
         [](HWND h) {
             LONG c = 0;
             return !WinSetPresParam(h, PP_FOREGROUNDCOLOR, 4, &c);
         }},
        {"WinQueryPresParam", [](HWND h) { return WinQueryPresParam(h, 1, 0, nullptr, 0, nullptr, 0) == 0; }},
        {"WinCreateWindow (parent)",
         [](HWND h) { return WinCreateWindow(h, kRecClass, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0) == 0; }},
        {"WinStartTimer", [&](HWND h) { return WinStartTimer(hab, h, 1, 10) == 0; }},
        {"WinQueryAnchorBlock", [](HWND h) { return WinQueryAnchorBlock(h) == NULLHANDLE; }},
        {"WinEnumDlgItem",
         [](HWND h) { return WinEnumDlgItem(h, NULLHANDLE, EDI_FIRSTTABITEM) == NULLHANDLE; }},
    };
    // One handle that used to be valid and two made-up numbers, so both a stale handle and a
    // handle that was never given out are covered.
    for (HWND bad : {gone, HWND(0x7ABC1234), HWND(0xFFFF)}) {
        for (const Call& c : calls) {
            SCOPED_TRACE(c.name);
            // Reading the error also resets it. Without this line a code left by the previous call
            // could satisfy the check below.
            WinGetLastError(hab);
            EXPECT_TRUE(c.fails(bad));
            EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_HWND));
        }
    }
    // The new window stands for what a stale handle might hit by mistake: WinDestroyWindow is in
    // the table, and it must not have reached this one.
    EXPECT_TRUE(WinIsWindow(hab, reborn));
}

// Follows one set of siblings through creation, reordering, enumeration and a change of parent.
// The comments at the line ends give the order from top to bottom.
TEST_F(WindowTest, ZOrderAndRelations) {
    HWND p = Make(HWND_DESKTOP, 0, 0, 300, 300);
    HWND a = Make(p, 0, 0, 10, 10, WS_VISIBLE, 1, NULLHANDLE, HWND_BOTTOM);
    HWND b = Make(p, 0, 0, 10, 10, WS_VISIBLE, 2, NULLHANDLE, HWND_BOTTOM);
    HWND c = Make(p, 0, 0, 10, 10, WS_VISIBLE, 3, NULLHANDLE, HWND_TOP);
    // Passing a sibling places the new window directly behind it. The order grows from a, to a b,
    // to c a b, and then d slips in behind a.
    HWND d = Make(p, 0, 0, 10, 10, WS_VISIBLE, 4, NULLHANDLE, a);  // c a d b
    EXPECT_EQ(WinQueryWindow(p, QW_TOP), c);
    EXPECT_EQ(WinQueryWindow(p, QW_BOTTOM), b);
    EXPECT_EQ(WinQueryWindow(c, QW_NEXT), a);
    EXPECT_EQ(WinQueryWindow(a, QW_NEXT), d);
    EXPECT_EQ(WinQueryWindow(d, QW_NEXT), b);
    EXPECT_EQ(WinQueryWindow(b, QW_NEXT), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(d, QW_PREV), a);
    EXPECT_EQ(WinQueryWindow(c, QW_PREV), NULLHANDLE);

    ASSERT_TRUE(WinSetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));  // b c a d
    // The same rule holds for a move: c is taken out of its place and put back behind d, which
    // makes it the last.
    ASSERT_TRUE(WinSetWindowPos(c, d, 0, 0, 0, 0, SWP_ZORDER));         // b a d c
    std::vector<HWND> order;
    // The enumeration runs from the top of the order to the bottom and ends with a null handle,
    // which also ends the loop.
    HENUM e = WinBeginEnumWindows(p);
    while (HWND h = WinGetNextWindow(e)) order.push_back(h);
    EXPECT_TRUE(WinEndEnumWindows(e));
    EXPECT_EQ(order, (std::vector<HWND>{b, a, d, c}));

    EXPECT_EQ(WinWindowFromID(p, 4), d);
    EXPECT_EQ(WinWindowFromID(p, 9), NULLHANDLE);
    HWND grand = Make(d, 0, 0, 5, 5);
    // WinIsChild accepts a descendant at any depth, here two levels down through d, and is not
    // symmetric.
    EXPECT_TRUE(WinIsChild(grand, p));
    EXPECT_FALSE(WinIsChild(p, grand));
    EXPECT_EQ(WinQueryWindow(p, QW_PARENT), HWND_DESKTOP);

    // The frame owner is the owner taken up to the window's own level.
    HWND owned = Make(HWND_DESKTOP, 0, 0, 5, 5, WS_VISIBLE, 0, grand);
    // The plain owner is the window that was passed, however deep it sits. For the frame owner the
    // search climbs from grand to d to p and stops there, because p and the owned window both have
    // the desktop as parent.
    EXPECT_EQ(WinQueryWindow(owned, QW_OWNER), grand);
    EXPECT_EQ(WinQueryWindow(owned, QW_FRAMEOWNER), p);

    ASSERT_TRUE(WinSetParent(grand, a, FALSE));
    EXPECT_EQ(WinQueryWindow(grand, QW_PARENT), a);
    // After the move above a is the parent of grand, so this would put a below its own child.
    EXPECT_FALSE(WinSetParent(a, grand, FALSE));  // no cycles
}

// A window takes its procedure and its extra bytes from the class at creation. Registering the
// name again replaces the class for later windows and leaves existing ones as they are.
TEST_F(WindowTest, ReRegisteringAClassChangesOnlyLaterWindows) {
    // Static, because the two procedures must convert to plain function pointers and so cannot
    // capture anything. The reset that follows is needed when the test runs more than once in a
    // process.
    static int calls[2];
    calls[0] = calls[1] = 0;
    auto first = [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        if (m == WM_USER) ++calls[0];
        return WinDefWindowProc(h, m, a, b);
    };
    auto second = [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        if (m == WM_USER) ++calls[1];
        return WinDefWindowProc(h, m, a, b);
    };
    ASSERT_TRUE(WinRegisterClass(hab, "Swap", first, 0, 4));
    HWND old = WinCreateWindow(HWND_DESKTOP, "Swap", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "Swap", second, CS_MOVENOTIFY, 12));
    HWND fresh = WinCreateWindow(HWND_DESKTOP, "Swap", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0);
    WinSendMsg(old, WM_USER, 0, 0);
    WinSendMsg(fresh, WM_USER, 0, 0);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    CLASSINFO ci;
    ASSERT_TRUE(WinQueryClassInfo(hab, "Swap", &ci));
    EXPECT_EQ(ci.cbWindowData, 12u);
    EXPECT_EQ(ci.flClassStyle, ULONG(CS_MOVENOTIFY));
    // Four bytes at offset 8 end at 12, exactly the size the second registration asked for.
    EXPECT_TRUE(WinSetWindowULong(fresh, 8, 1));
    EXPECT_FALSE(WinSetWindowULong(old, 8, 1));  // the old window keeps its 4 bytes
    EXPECT_FALSE(WinQueryClassInfo(hab, "NoSuchClass", &ci));
}

// A class can be named by a pointer whose low word holds a number, or by the text "#" and that
// number in decimal. 0x42 is 66, so both creations below refer to the class registered here.
TEST_F(WindowTest, BuiltInClassesAreNamedByNumber) {
    // The value is no address and must not be dereferenced. It goes through uintptr_t so that the
    // 32-bit number widens to pointer size without a sign.
    PSZ wcPseudo = reinterpret_cast<PSZ>(static_cast<uintptr_t>(0xffff0042UL));
    ASSERT_TRUE(WinRegisterClass(hab, wcPseudo, WinDefWindowProc, 0, 0));
    HWND byValue = WinCreateWindow(HWND_DESKTOP, wcPseudo, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0);
    HWND byText = WinCreateWindow(HWND_DESKTOP, "#66", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0);
    ASSERT_NE(byValue, NULLHANDLE);
    ASSERT_NE(byText, NULLHANDLE);
    char name[16];
    // The result counts characters without the terminating NUL: "#66" gives 3. With room for 3
    // bytes only 2 characters fit.
    EXPECT_EQ(WinQueryClassName(byValue, sizeof name, name), 3);
    EXPECT_STREQ(name, "#66");
    EXPECT_EQ(WinQueryClassName(byText, 3, name), 2);  // cut to the room, terminated
    EXPECT_STREQ(name, "#6");
}

// The fixture registers this class with 16 extra bytes. An access of n bytes at offset o is
// allowed when o + n is at most 16, whatever the alignment.
TEST_F(WindowTest, WindowWordsOfAnyWidthWithinTheClassBytes) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0, 55);
    // The extra bytes start as zero, which a procedure may rely on before its first write.
    for (LONG i = 0; i < 16; i += 4) EXPECT_EQ(WinQueryWindowULong(w, i), 0u);
    int object = 0;
    EXPECT_TRUE(WinSetWindowPtr(w, 4, &object));  // 8 bytes at an offset that is not 8-aligned
    EXPECT_EQ(WinQueryWindowPtr(w, 4), &object);
    // A pointer takes 8 bytes: at 8 it ends at 16 and fits, at 9 it would end at 17.
    EXPECT_TRUE(WinSetWindowPtr(w, 8, &object));
    EXPECT_FALSE(WinSetWindowPtr(w, 9, &object));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_PARAMETER_OUT_OF_RANGE));
    // The same limit for four bytes: 12 is the last offset that fits.
    EXPECT_TRUE(WinSetWindowULong(w, 12, 0xAABBCCDD));
    EXPECT_FALSE(WinSetWindowULong(w, 13, 1));
    // The low half is stored first, so offset 12 holds 0xCCDD. Writing 0x1122 at offset 14 then
    // replaces the high half alone.
    EXPECT_EQ(WinQueryWindowUShort(w, 12), 0xCCDD);
    EXPECT_TRUE(WinSetWindowUShort(w, 14, 0x1122));
    EXPECT_EQ(WinQueryWindowULong(w, 12), 0x1122CCDDu);
    EXPECT_FALSE(WinSetWindowUShort(w, 15, 1));
    // Negative offsets name the system's own words, such as the id and the style. One that names
    // none of them is refused.
    EXPECT_FALSE(WinSetWindowULong(w, -7, 1));

    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 55);
    // The id word is live: changing it changes what a search by id finds.
    EXPECT_TRUE(WinSetWindowUShort(w, QWS_ID, 56));
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 56), w);
    // The third argument is the mask of bits to change and the last one their new values.
    // WS_TABSTOP gets set, WS_GROUP is cleared, and style bits outside the mask stay as they were.
    EXPECT_TRUE(WinSetWindowBits(w, QWL_STYLE, WS_TABSTOP | WS_GROUP, WS_TABSTOP));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE) & (WS_TABSTOP | WS_GROUP), ULONG(WS_TABSTOP));
    // Works on the extra bytes too. The first four were still zero, as the pointers above were
    // written from offset 4 on.
    EXPECT_TRUE(WinSetWindowBits(w, 0, 0xF0, 0x30));
    EXPECT_EQ(WinQueryWindowULong(w, 0), 0x30u);

    // Subclassing hands back the previous procedure, which a real subclass needs in order to pass
    // messages on. The procedure is also readable as a window word.
    PFNWP old = WinSubclassWindow(w, WinDefWindowProc);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP)), WinDefWindowProc);
}

// Answers text queries itself, which shows that the caller of WinQueryWindowText gets a terminated
// string even from a procedure that doesn't write the NUL.
MRESULT EXPENTRY GreedyText(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Fills every byte of the room it is given, without a terminating NUL.
    if (msg == WM_QUERYWINDOWPARAMS) {
        auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
        // Claims a text of ten characters, more than the query below has room for.
        if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = 10;
        if ((wp->fsStatus & WPM_TEXT) && wp->pszText) std::memset(wp->pszText, 'G', wp->cchText);
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTest, WindowTextIsKeptAndCutToTheBuffer) {
    HWND dlg = Make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND item = Make(dlg, 0, 0, 5, 5, 0, 12);
    ASSERT_TRUE(WinSetWindowText(item, "Envelope"));
    EXPECT_EQ(WinQueryWindowTextLength(item), 8);
    char buf[16];
    // The marker bytes show whether anything is written beyond the room that was stated.
    std::memset(buf, '#', sizeof buf);
    // Room for 5 bytes means 4 characters and a NUL. With room for 1 just the NUL is written and
    // the length is 0.
    EXPECT_EQ(WinQueryWindowText(item, 5, buf), 4);
    EXPECT_STREQ(buf, "Enve");
    EXPECT_EQ(buf[5], '#');
    EXPECT_EQ(WinQueryWindowText(item, 1, buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(WinSetDlgItemText(dlg, 12, "C6 long"));
    EXPECT_EQ(WinQueryDlgItemText(dlg, 12, sizeof buf, buf), 7u);
    EXPECT_STREQ(buf, "C6 long");
    // No item has the id 13. Setting its text fails, and querying it still leaves an empty string
    // instead of the old contents.
    EXPECT_FALSE(WinSetDlgItemText(dlg, 13, "x"));
    EXPECT_EQ(WinQueryDlgItemText(dlg, 13, sizeof buf, buf), 0u);
    EXPECT_STREQ(buf, "");

    ASSERT_TRUE(WinRegisterClass(hab, "Greedy", GreedyText, 0, 0));
    HWND greedy = WinCreateWindow(HWND_DESKTOP, "Greedy", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0);
    std::memset(buf, '#', sizeof buf);
    // Room for 4 gives three letters and the NUL, and the byte after them keeps its marker.
    EXPECT_EQ(WinQueryWindowText(greedy, 4, buf), 3);
    EXPECT_STREQ(buf, "GGG");
    EXPECT_EQ(buf[4], '#');
}

}  // namespace

namespace {

TEST_F(WindowTest, StdWindowIsAFrameWithItsControlsAndAClient) {
    // Passed by address below. The flags decide which controls the frame creates next to the
    // client.
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kRecClass, "Title", 0, NULLHANDLE, 42, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    char cls[8];
    WinQueryClassName(frame, sizeof cls, cls);
    // The frame belongs to a built-in class, whose name reads as a number in text form.
    EXPECT_STREQ(cls, "#1");
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    // The client is an ordinary child with a reserved id, so it can be found by id like any
    // control.
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
    EXPECT_EQ(WinQueryWindowUShort(frame, QWS_ID), 42);
    EXPECT_TRUE(WinIsWindowVisible(client));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    // The frame lays its client out when it is sized.
    WinSetWindowPos(frame, NULLHANDLE, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE);
    SWP swp;
    WinQueryWindowPos(client, &swp);
    // The exact size depends on the border and the title bar, so these are loose bounds. The
    // client takes most of the 300 by 200 frame and must be lower than the frame, because the
    // title bar needs some height.
    EXPECT_GT(swp.cx, 200);
    EXPECT_GT(swp.cy, 100);
    EXPECT_LT(swp.cy, 200);
    char title[16];
    WinQueryWindowText(frame, sizeof title, title);
    EXPECT_STREQ(title, "Title");
}

}  // namespace
