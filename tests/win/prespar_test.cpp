// Presentation parameters, system colours and system values.
#include "wm_fixture.h"

using namespace wmtest;

namespace {

// Checks the presentation parameters that windows store and inherit, then the system colours and
// system values. Parameter tests build a small tree of windows, store LONG values with Set and
// read them back with Query, which also reports the id that matched and the byte count. Text
// parameters and error cases call the API directly, as they need buffers and flags the helpers do
// not offer. The last test ends the session and starts another with a different screen size.
class PresParamTest : public WmTest {
protected:
    // A failed ASSERT leaves only this helper, so the calling test goes on after the failure is
    // reported.
    void Set(HWND w, ULONG id, LONG value) { ASSERT_TRUE(WinSetPresParam(w, id, sizeof value, &value)); }
    LONG Query(HWND w, ULONG id1, ULONG id2, ULONG fs, ULONG* found = nullptr, ULONG* cb = nullptr) {
        LONG value = 0;
        ULONG id = 0;
        ULONG n = WinQueryPresParam(w, id1, id2, &id, sizeof value, &value, fs);
        if (found) *found = id;
        if (cb) *cb = n;
        // The byte count decides whether a value was found. The odd number keeps a missing
        // parameter distinct from a stored 0.
        return n ? value : -12345;
    }
};

TEST_F(PresParamTest, InheritedFromTheOwnersThenTheParents) {
    HWND frame = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND client = Make(frame, 0, 0, 50, 50);
    HWND owner = Make(HWND_DESKTOP, 0, 0, 10, 10);
    // Two ways lead up from here: to owner, and through client to frame. The client never gets a
    // value of its own.
    HWND control = Make(client, 0, 0, 10, 10, WS_VISIBLE, 0, owner);
    Set(frame, PP_FOREGROUNDCOLOR, 0x111111);
    // The owner holds nothing yet, so the search goes on past the client to the frame.
    EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR, 0, 0), 0x111111);
    EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR, 0, QPF_NOINHERIT), -12345);
    Set(owner, PP_FOREGROUNDCOLOR, 0x222222);
    EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR, 0, 0), 0x222222);  // the owner before the parents
    Set(control, PP_FOREGROUNDCOLOR, 0x333333);
    EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR, 0, QPF_NOINHERIT), 0x333333);
    ASSERT_TRUE(WinRemovePresParam(control, PP_FOREGROUNDCOLOR));
    // Removing works only on the window's own value. It fails the second time although a query
    // still finds the owner's 0x222222.
    EXPECT_FALSE(WinRemovePresParam(control, PP_FOREGROUNDCOLOR));
    EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR, 0, 0), 0x222222);
}

TEST_F(PresParamTest, TwoIdsAndColourIndices) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND w = Make(parent, 0, 0, 10, 10);
    // The parent stores an RGB value and the child an index, so the two ids compete at different
    // distances.
    Set(parent, PP_BACKGROUNDCOLOR, 0x445566);
    Set(w, PP_BACKGROUNDCOLORINDEX, SYSCLR_APPWORKSPACE);
    ULONG found = 0, cb = 0;
    // The nearer window wins, whichever of the two ids it has.
    EXPECT_EQ(Query(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, 0, &found, &cb), SYSCLR_APPWORKSPACE);
    EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLORINDEX));
    EXPECT_EQ(cb, 4u);
    // An index is turned into RGB only when the flag of its id asks for it.
    EXPECT_EQ(Query(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, QPF_ID2COLORINDEX), 0xD0D0D0);
    // The match came from the second id, so the flag for the first does nothing and the raw index
    // comes back.
    EXPECT_EQ(Query(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, QPF_ID1COLORINDEX), SYSCLR_APPWORKSPACE);
    EXPECT_EQ(Query(w, PP_BACKGROUNDCOLORINDEX, 0, QPF_ID1COLORINDEX), 0xD0D0D0);
    Set(w, PP_FOREGROUNDCOLORINDEX, CLR_DARKBLUE);
    // Indices of the CLR_ kind are converted as well as those of the SYSCLR_ kind.
    EXPECT_EQ(Query(w, PP_FOREGROUNDCOLORINDEX, 0, QPF_ID1COLORINDEX), 0x000080);
    EXPECT_EQ(Query(parent, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, 0, &found), 0x445566);
    EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLOR));
    // found still holds the id of the previous match, so the 0 below shows that a miss resets it.
    EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, &found, 4, nullptr, 0), 0u);
    EXPECT_EQ(found, 0u);
    // An unknown flag also returns 0, just like a miss; the error code is what tells them apart.
    EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, nullptr, 0, nullptr, 0x100), 0u);
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_FLAG));
}

TEST_F(PresParamTest, TextParamsAreCutToTheBufferAndCountedInBytes) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10);
    const char font[] = "10.Helv";
    ASSERT_TRUE(WinSetPresParam(w, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
    char buf[32] = {};
    // The count includes the terminating zero: seven characters and one zero make 8.
    EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, 0), sizeof font);
    EXPECT_STREQ(buf, "10.Helv");
    char small[4] = {};
    // Returns the 4 bytes copied, not the 8 stored. No zero fits in, so the text below is built
    // with an explicit length.
    EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, nullptr, sizeof small, small, 0), 4u);
    EXPECT_EQ(std::string(small, 4), "10.H");
}

TEST_F(PresParamTest, ChangesAreToldToTheWindowAndItsChildren) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10);
    HWND child = Make(w, 0, 0, 5, 5);
    HWND grandchild = Make(child, 0, 0, 2, 2);
    Record({WM_PRESPARAMCHANGED});
    Set(w, PP_BORDERCOLOR, 1);
    WinRemovePresParam(w, PP_BORDERCOLOR);
    // Setting and removing send the same message, so the list is one round repeated, each running
    // from the window down to the grandchild.
    EXPECT_EQ(Log(), (std::vector<Msg>{{w, WM_PRESPARAMCHANGED, PP_BORDERCOLOR, 0},
                                       {child, WM_PRESPARAMCHANGED, PP_BORDERCOLOR, 0},
                                       {grandchild, WM_PRESPARAMCHANGED, PP_BORDERCOLOR, 0},
                                       {w, WM_PRESPARAMCHANGED, PP_BORDERCOLOR, 0},
                                       {child, WM_PRESPARAMCHANGED, PP_BORDERCOLOR, 0},
                                       {grandchild, WM_PRESPARAMCHANGED, PP_BORDERCOLOR, 0}}));
}

TEST_F(PresParamTest, SystemColoursFormOneLightScheme) {
    struct {
        LONG clr;
        LONG rgb;
    } scheme[] = {
        {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC}, {SYSCLR_ENTRYFIELD, 0xFFFFFF},   {SYSCLR_ACTIVETITLE, 0x000080},
        {SYSCLR_ACTIVETITLETEXT, 0xFFFFFF},  {SYSCLR_APPWORKSPACE, 0xD0D0D0}, {SYSCLR_WINDOWTEXT, 0x000000},
        {SYSCLR_BUTTONMIDDLE, 0xCCCCCC},     {SYSCLR_BUTTONLIGHT, 0xFFFFFF},  {SYSCLR_BUTTONDARK, 0x808080},
    };
    for (auto s : scheme) EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, s.clr, 0), s.rgb) << s.clr;
    // The table above checks chosen colours; this checks that no index in the whole range lacks
    // one.
    for (LONG clr = SYSCLR_SHADOWHILITEBGND; clr <= SYSCLR_HELPHILITE; ++clr)
        EXPECT_NE(WinQuerySysColor(HWND_DESKTOP, clr, 0), CLR_ERROR) << clr;
    // Equal colours would make the active window impossible to tell by its title.
    EXPECT_NE(WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLE, 0),
              WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, 5, 0), CLR_ERROR);

    HWND top = Make(HWND_DESKTOP, 0, 0, 10, 10);
    Record({WM_SYSCOLORCHANGE});
    // An index followed by its RGB value. The count passed below is 2 because it counts array
    // elements, not pairs.
    LONG pair[] = {SYSCLR_WINDOW, 0xFFFFE0};
    ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, pair));
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0xFFFFE0);
    EXPECT_EQ(Log(), (std::vector<Msg>{{top, WM_SYSCOLORCHANGE, 0, 0}}));
    // 7 is not the index of a system colour, so the call must refuse it.
    LONG bad[] = {7, 0};
    EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, bad));
}

TEST_F(PresParamTest, SystemValuesComeFromTheHostAndTheControlsMetrics) {
    // 1024 by 768 is the size of the headless screen that the tests start with.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 22);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), 16);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 22);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), 32);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYPOINTER), 32);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME), 500);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_ALARM), TRUE);
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 0);
    // The old session ends before the screen changes, and hab and hmq are then replaced, since the
    // old handles belonged to the ended session.
    WinTerminate(hab);
    headless::Use(800, 600);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 600);
}

}  // namespace
