// The resource compiler: scripts compiled and every resource read back.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gpi/gpi_internal.h"
#include "res/resformat.h"
#include "res_fixture.h"

namespace restest {
namespace {

using Compiler = ResTest;

// The bytes of an entry field's control data: four 16-bit words, low byte first, holding the size
// 8, the text limit and two zeros. A limit of 99 gives 8, 0, 99, 0 and four zero bytes, the same
// as CTLDATA 8, 99, 0, 0 in a script.
std::vector<std::uint8_t> EntryData(USHORT limit) {
    return {8, 0, std::uint8_t(limit), std::uint8_t(limit >> 8), 0, 0, 0, 0};
}

// Items are stored flat, parents before their children, so t.items follows the order of the
// script: frame, client, entry field, combo box, static, group box, inner button.
TEST_F(Compiler, TemplateKeepsEveryItemWithItsData) {
    Use(R"(#include <os2.h>
#define IDW 500
WINDOWTEMPLATE IDW LOADONCALL MOVEABLE DISCARDABLE
BEGIN
    FRAME "Title", IDW, 10, 20, 300, 200, WS_CLIPSIBLINGS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU
    BEGIN
        WINDOW "", FID_CLIENT, 0, 0, 0, 0, "MyClient", 0
            PRESPARAMS PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND
            PRESPARAMS PP_FONTNAMESIZE, "10.Helv"
        BEGIN
            ENTRYFIELD "start", 501, -4, 8, 100, 12, ES_AUTOSCROLL
                CTLDATA 8, 99, 0, 0
            CONTROL "", 502, 1, 2, 3, 4, WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VISIBLE
            CONTROL 600, 503, 5, 6, 7, 8, WC_STATIC, SS_BITMAP
            WINDOW "Group", 504, 0, 0, 50, 50, WC_STATIC, SS_GROUPBOX
                PRESPARAMS PP_BACKGROUNDCOLOR, 0x00FF8000, 0x112233
            BEGIN
                CONTROL "~Inner", 505, 1, 1, 10, 10, WC_BUTTON, BS_PUSHBUTTON
            END
        END
    END
END
)");
    Template t = ReadTemplate(500);
    EXPECT_EQ(t.type, 0);
    EXPECT_EQ(t.codepage, 850);
    EXPECT_EQ(t.offadlgti, 14);
    // 0xffff stands for no item, here no item named to get the focus first.
    EXPECT_EQ(t.iItemFocus, 0xffff);
    ASSERT_EQ(t.items.size(), 7u);

    const TemplateItem& frame = t.items[0];
    EXPECT_EQ(frame.cls, BuiltinClass(WC_FRAME));
    EXPECT_EQ(frame.text, "Title");
    EXPECT_EQ(frame.style, WS_CLIPSIBLINGS | FS_DLGBORDER);
    // The count takes in descendants at all depths, not just direct children: the client and the
    // five items below it make 6. A reader skips a whole subtree with this number.
    EXPECT_EQ(frame.children, 6);
    EXPECT_EQ(std::vector<SHORT>({frame.x, frame.y, frame.cx, frame.cy}),
              std::vector<SHORT>({10, 20, 300, 200}));
    // The script gives just the creation flags; the compiler builds the full structure around
    // them, filling in its size and taking the resource id from the frame's own id, 500.
    ASSERT_EQ(frame.ctlData.size(), sizeof(FRAMECDATA));
    FRAMECDATA fcd;
    std::memcpy(&fcd, frame.ctlData.data(), sizeof fcd);
    EXPECT_EQ(fcd.cb, sizeof(FRAMECDATA));
    EXPECT_EQ(fcd.flCreateFlags, FCF_TITLEBAR | FCF_SYSMENU);
    EXPECT_EQ(fcd.idResources, 500);

    const TemplateItem& client = t.items[1];
    EXPECT_EQ(client.cls, "MyClient");
    EXPECT_EQ(client.id, FID_CLIENT);
    EXPECT_EQ(client.children, 5);
    EXPECT_EQ(client.text, "");
    EXPECT_EQ(client.presParams.at(PP_BACKGROUNDCOLORINDEX), LongBytes(SYSCLR_DIALOGBACKGROUND));
    std::string font(client.presParams.at(PP_FONTNAMESIZE).begin(),
                     client.presParams.at(PP_FONTNAMESIZE).end());
    // The length 8 takes in the closing zero byte, which is stored with the seven characters of
    // the name.
    EXPECT_EQ(font, std::string("10.Helv", 8));

    const TemplateItem& entry = t.items[2];
    EXPECT_EQ(entry.cls, BuiltinClass(WC_ENTRYFIELD));
    EXPECT_EQ(entry.text, "start");
    EXPECT_EQ(entry.x, -4);
    // ENTRYFIELD adds its base style to the one written in the script, in contrast to CONTROL
    // below, which adds nothing.
    EXPECT_EQ(entry.style, ES_LEFT | ES_MARGIN | WS_TABSTOP | WS_VISIBLE | ES_AUTOSCROLL);
    EXPECT_EQ(entry.ctlData, EntryData(99));
    EXPECT_EQ(entry.offCtlData % 4, 0) << "control data are aligned for the structs they hold";
    EXPECT_TRUE(entry.presParams.empty());

    EXPECT_EQ(t.items[3].cls, BuiltinClass(WC_COMBOBOX));
    EXPECT_EQ(t.items[3].style, CBS_DROPDOWNLIST | WS_VISIBLE) << "CONTROL keeps its style exactly";
    EXPECT_TRUE(t.items[3].ctlData.empty());
    // An item without control data has the offset 0xffff rather than 0 or the place where data
    // would have been.
    EXPECT_EQ(t.items[3].offCtlData, 0xffff);

    // The byte 0xff marks a number in place of a text; the id follows low byte first, 0x0258 =
    // 600.
    EXPECT_EQ(t.items[4].text, std::string("\xff\x58\x02", 3)) << "a number as text names resource 600";

    const TemplateItem& group = t.items[5];
    EXPECT_EQ(group.children, 1);
    // Two values after one PRESPARAMS name become one parameter of eight bytes, the two 32-bit
    // values in script order.
    std::vector<std::uint8_t> colours = LongBytes(0x00FF8000);
    std::vector<std::uint8_t> second = LongBytes(0x112233);
    colours.insert(colours.end(), second.begin(), second.end());
    EXPECT_EQ(group.presParams.at(PP_BACKGROUNDCOLOR), colours);
    EXPECT_EQ(group.offPresParams % 4, 0);

    EXPECT_EQ(t.items[6].text, "~Inner");
    EXPECT_EQ(t.items[6].children, 0);
}

TEST_F(Compiler, ShortFormsImplyTheirClassAndBaseStyle) {
    // `extra` is pasted in right after the four coordinates, so it carries its own leading comma,
    // or is empty to test the base style alone.
    struct Case {
        const char* form;
        const char* extra;
        PSZ cls;
        ULONG style;
    };
    const Case cases[] = {
        {"LTEXT", "", WC_STATIC, SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE},
        {"CTEXT", "", WC_STATIC, SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE},
        {"RTEXT", ", DT_VCENTER", WC_STATIC, SS_TEXT | DT_RIGHT | DT_VCENTER | WS_GROUP | WS_VISIBLE},
        {"GROUPBOX", "", WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE},
        {"PUSHBUTTON", ", BS_NOCURSORSELECT", WC_BUTTON,
         BS_PUSHBUTTON | BS_NOCURSORSELECT | WS_TABSTOP | WS_VISIBLE},
        {"DEFPUSHBUTTON", "", WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE},
        {"AUTOCHECKBOX", "", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
        {"AUTORADIOBUTTON", "", WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
        {"ENTRYFIELD", ", ES_READONLY", WC_ENTRYFIELD,
         ES_LEFT | ES_MARGIN | ES_READONLY | WS_TABSTOP | WS_VISIBLE},
        {"LISTBOX", ", LS_HORZSCROLL", WC_LISTBOX, LS_HORZSCROLL | WS_TABSTOP | WS_VISIBLE},
        {"COMBOBOX", "", WC_COMBOBOX, CBS_SIMPLE | WS_TABSTOP | WS_VISIBLE},
    };
    std::string script = "#include <os2.h>\nDLGTEMPLATE 1\nBEGIN\n FRAME \"\", 1, 0, 0, 9, 9, 0\n BEGIN\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The case's index goes into the id, so a control that is missing or out of place shows up
        // as a wrong id.
        script += std::string("  ") + cases[i].form + " \"t\", " + std::to_string(100 + i) + ", 1, 2, 3, 4" +
                  cases[i].extra + "\n";
    }
    script += " END\nEND\n";
    Use(script);
    Template t = ReadTemplate(1);
    // Item 0 is the frame, so the control of case i is item i + 1.
    ASSERT_EQ(t.items.size(), 1 + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].form);
        EXPECT_EQ(t.items[i + 1].cls, BuiltinClass(cases[i].cls));
        EXPECT_EQ(t.items[i + 1].style, cases[i].style);
        EXPECT_EQ(t.items[i + 1].id, 100 + i);
    }
}

// Both ways must lead to the same expanded structure. The two frames share the id 1 because the id
// goes into the data as well and would make them differ.
TEST_F(Compiler, FrameFlagsAsEighthValueOrControlDataAreTheSame) {
    Use(R"(#include <os2.h>
DLGTEMPLATE 1 BEGIN FRAME "", 1, 0, 0, 9, 9, 0, FCF_TITLEBAR | FCF_AUTOICON END
DLGTEMPLATE 2 BEGIN FRAME "", 1, 0, 0, 9, 9, 0 CTLDATA FCF_TITLEBAR | FCF_AUTOICON END
)");
    std::vector<std::uint8_t> a = ReadTemplate(1).items.at(0).ctlData;
    EXPECT_EQ(a, ReadTemplate(2).items.at(0).ctlData);
    ASSERT_EQ(a.size(), sizeof(FRAMECDATA));
    FRAMECDATA fcd;
    std::memcpy(&fcd, a.data(), sizeof fcd);
    EXPECT_EQ(fcd.flCreateFlags, FCF_TITLEBAR | FCF_AUTOICON);
}

// The script is a raw string, so the compiler sees \t as two characters and must turn them into a
// tab itself.
TEST_F(Compiler, MenuNestsSubmenusAndKeepsSeparatorsAndAttributes) {
    Use(R"(#include <os2.h>
MENU 7
BEGIN
    SUBMENU "~File", 10
    BEGIN
        SUBMENU "~More", 11, MIS_TEXT, MIA_DISABLED
        BEGIN
            MENUITEM "~One", 12
        END
        MENUITEM "", 13, MIS_SEPARATOR
        MENUITEM SEPARATOR
        MENUITEM "~Close\tAlt+F4", 14, MIS_TEXT, MIA_CHECKED
    END
    MENUITEM "~Help", 20, MIS_HELP
END
)");
    std::vector<MenuEntry> menu = ReadMenu(7);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].style, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(menu[0].text, "~File");
    ASSERT_EQ(menu[0].submenu.size(), 4u);
    const MenuEntry& more = menu[0].submenu[0];
    // MIS_SUBMENU is added even where the script gives a style of its own, as this one does with
    // MIS_TEXT.
    EXPECT_EQ(more.style, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(more.attribute, MIA_DISABLED);
    ASSERT_EQ(more.submenu.size(), 1u);
    EXPECT_EQ(more.submenu[0].text, "~One");
    EXPECT_EQ(menu[0].submenu[1].style, MIS_SEPARATOR);
    EXPECT_EQ(menu[0].submenu[1].id, 13);
    EXPECT_EQ(menu[0].submenu[2].style, MIS_SEPARATOR);
    // The short form MENUITEM SEPARATOR has no place for an id and gets 0, while the long form
    // keeps its 13.
    EXPECT_EQ(menu[0].submenu[2].id, 0);
    EXPECT_EQ(menu[0].submenu[3].text, "~Close\tAlt+F4");
    EXPECT_EQ(menu[0].submenu[3].attribute, MIA_CHECKED);
    // MIS_TEXT is added to MIS_HELP because the item has a text to show; the separators above stay
    // without it.
    EXPECT_EQ(menu[1].style, MIS_TEXT | MIS_HELP);
}

TEST_F(Compiler, MenuLoadsOntoAFrameAsItsActionBar) {
    Use(R"(#include <os2.h>
MENU 7
BEGIN
    SUBMENU "~File", 10
    BEGIN
        MENUITEM "~Open", 11
        MENUITEM "~Close\tAlt+F4", 12
    END
    MENUITEM "~Help", 20
END
MENU 8 BEGIN MENUITEM "~Other", 30 END
)");
    FRAMECDATA fcd = {};
    fcd.cb = sizeof fcd;
    // The frame is created without a menu flag, so the action bar found later can come from
    // WinLoadMenu alone.
    fcd.flCreateFlags = FCF_TITLEBAR;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "F", 0, 0, 0, 300, 200, NULLHANDLE, HWND_TOP, 1,
                                 &fcd, nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    HWND menu = WinLoadMenu(frame, NULLHANDLE, 7);
    ASSERT_NE(menu, NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), menu);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)), 2u);
    char text[64] = "";
    // Item 12 sits in the File submenu, yet the bar is asked: the query searches the submenus too.
    // The returned length leaves out the closing zero.
    LONG len = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(12, sizeof text), MPFROMP(text)));
    EXPECT_EQ(std::string(text, len > 0 ? len : 0), "~Close\tAlt+F4");
    MENUITEM item = {};
    // FALSE limits the search to the bar itself, where item 10 is. The filled item gives the
    // handle of its submenu window.
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(10, FALSE), MPFROMP(&item))));
    ASSERT_NE(item.hwndSubMenu, NULLHANDLE);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(item.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0)), 2u);

    // Loading another menu replaces the action bar rather than hiding behind it.
    HWND other = WinLoadMenu(frame, NULLHANDLE, 8);
    ASSERT_NE(other, NULLHANDLE);
    // The old bar must be destroyed and not just detached, or each menu change would leave a
    // window behind.
    EXPECT_FALSE(WinIsWindow(hab, menu));
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), other);
    WinDestroyWindow(frame);
}

TEST_F(Compiler, AcceleratorTableKeepsKeysFlagsAndCommands) {
    Use(R"(#include <os2.h>
ACCELTABLE 3
BEGIN
    VK_F4, 100, VIRTUALKEY, ALT
    "a", 101
    "B", 102, CHAR, CONTROL, SHIFT
    0x3b, 103, SCANCODE
    VK_F1, 104, VIRTUALKEY, HELP
    VK_F5, 105, VIRTUALKEY, SYSCOMMAND, AF_LONEKEY
END
)");
    std::vector<ACCEL> t = ReadAccelTable(3);
    ASSERT_EQ(t.size(), 6u);
    // A quoted key without a type is a character key, and a type given explicitly replaces nothing
    // else: CONTROL and SHIFT are added to CHAR. The order of the flags in the script does not
    // matter.
    const ACCEL expected[] = {{AF_VIRTUALKEY | AF_ALT, VK_F4, 100},
                              {AF_CHAR, 'a', 101},
                              {AF_CHAR | AF_CONTROL | AF_SHIFT, 'B', 102},
                              {AF_SCANCODE, 0x3b, 103},
                              {AF_VIRTUALKEY | AF_HELP, VK_F1, 104},
                              {AF_VIRTUALKEY | AF_SYSCOMMAND | AF_LONEKEY, VK_F5, 105}};
    for (std::size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i].fs, expected[i].fs);
        EXPECT_EQ(t[i].key, expected[i].key);
        EXPECT_EQ(t[i].cmd, expected[i].cmd);
    }
    HACCEL haccel = WinLoadAccelTable(hab, NULLHANDLE, 3);
    ASSERT_NE(haccel, NULLHANDLE);
    // A hand-made key press of Alt+F4: the flags, a repeat count of 1 and no scan code in mp1, the
    // virtual key in the upper half of mp2.
    QMSG q = {};
    q.msg = WM_CHAR;
    q.mp1 = MPFROMSH2CH(KC_VIRTUALKEY | KC_ALT, 1, 0);
    q.mp2 = MPFROM2SHORT(0, VK_F4);
    // A match rewrites the message in place, so the WM_CHAR is now a WM_COMMAND with the command
    // id in mp1.
    EXPECT_TRUE(WinTranslateAccel(hab, 42, haccel, &q));
    EXPECT_EQ(q.msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(q.mp1), 100);
    WinDestroyAccelTable(haccel);
}

// A string lives in bundle id / 16 + 1, and a bundle is stored whole, so ids that share one with a
// defined string exist as empty texts. The script also shows that the comma after the id may be
// left out and that neighbouring texts are joined.
TEST_F(Compiler, StringsGoIntoBundlesOfSixteen) {
    Use(R"(#include <os2.h>
#define BASE 10076
STRINGTABLE
BEGIN
    0, "zero"
    15 "fifteen"
    16, "six" "teen"
    BASE, "line\nnext\ttab \"q\" back\\slash \x41\101"
    BASE + 2, ""
END
STRINGTABLE BEGIN 40000, "far" END
)");
    struct Case {
        ULONG id;
        const char* text;
        LONG length;
    };
    // \x41 and \101 are both A, which makes the long text 31 characters. Id 10078 is defined as
    // empty and 10077 is not defined; both read as an empty text of length 0. Id 40000 checks that
    // ids beyond the range of a signed 16-bit number work.
    const Case cases[] = {{0, "zero", 4},     {15, "fifteen", 7},
                          {16, "sixteen", 7}, {10076, "line\nnext\ttab \"q\" back\\slash AA", 31},
                          {10078, "", 0},     {40000, "far", 3},
                          {1, "", 0},         {10077, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        char buf[256];
        // Filled with x so that the comparison fails unless WinLoadString writes the closing zero
        // itself, also for an empty text.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(WinLoadString(hab, NULLHANDLE, c.id, sizeof buf, buf), c.length);
        EXPECT_STREQ(buf, c.text);
    }
    std::size_t size = 0;
    EXPECT_NE(pm::res::Find(RT_STRING, 1, &size), nullptr) << "ids 0 to 15 are bundle 1";
    EXPECT_NE(pm::res::Find(RT_STRING, 2, &size), nullptr) << "id 16 starts bundle 2";
    // 10076 / 16 = 629, so the bundle is 630.
    EXPECT_NE(pm::res::Find(RT_STRING, 10076 / 16 + 1, &size), nullptr);
}

TEST_F(Compiler, HelpTablesEndWithAZeroEntry) {
    Use(R"(#include <os2.h>
HELPTABLE 100
BEGIN
    HELPITEM 1000, 200, 1001
    HELPITEM 2000, 201, 2001
END
HELPSUBTABLE 200
BEGIN
    HELPSUBITEM 5, 50
    HELPSUBITEM 6, 60
END
HELPSUBTABLE 201 SUBITEMSIZE 3
BEGIN
    HELPSUBITEM 7, 70, 700
END
)");
    // Entries are three words long, and so is the zero entry at the end, by which a reader knows
    // where to stop.
    EXPECT_EQ(ReadWords(RT_HELPTABLE, 100),
              std::vector<std::uint16_t>({1000, 200, 1001, 2000, 201, 2001, 0, 0, 0}));
    // The first word is the size of an entry in words, 2 unless SUBITEMSIZE says otherwise. The
    // closing zero entry has that size too: two zeros here, three in the next table.
    EXPECT_EQ(ReadWords(RT_HELPSUBTABLE, 200), std::vector<std::uint16_t>({2, 5, 50, 6, 60, 0, 0}));
    EXPECT_EQ(ReadWords(RT_HELPSUBTABLE, 201), std::vector<std::uint16_t>({3, 7, 70, 700, 0, 0, 0}));
}

// An image line gives width, height and bits per pixel. The palette may begin on the line of its
// count or on the next one, and a dot in the pixel rows is a transparent pixel. The raw string
// keeps the line ends that the format depends on.
const char kPix[] = R"(# two images
image 3 2 4
palette 3
000000 ff0000 00ff00
pixels
012
.1.

image 2 2 1
palette 2 000000
ffffff
pixels
01
10
)";

TEST_F(Compiler, IconImagesKeepPixelsTopRowFirstAndTheirMask) {
    Use("#include <os2.h>\nICON 9 \"art/two.pix\"\nPOINTER 10 \"art/two.pix\"\n", {{"art/two.pix", kPix}});
    // ICON resources are stored as pointers, which is why they are looked up under RT_POINTER.
    std::vector<ImageView> images = ReadImages(RT_POINTER, 9);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].cx, 3);
    EXPECT_EQ(images[0].cy, 2);
    EXPECT_EQ(images[0].bits, 4);
    EXPECT_EQ(images[0].palette, std::vector<std::uint32_t>({0x000000, 0xff0000, 0x00ff00}));
    // The dots become colour 0 in the pixels and 0 in the mask, so row .1. gives 0, 1, 0 in both.
    // The mask is what tells them from real pixels of colour 0, as at the start of the first row.
    EXPECT_EQ(images[0].pixels, std::vector<std::uint8_t>({0, 1, 2, 0, 1, 0}));
    EXPECT_EQ(images[0].mask, std::vector<std::uint8_t>({1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(images[1].bits, 1);
    EXPECT_EQ(images[1].mask, std::vector<std::uint8_t>({1, 1, 1, 1}));

    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 9);
    ASSERT_NE(icon, NULLHANDLE);
    // The icon holds images of 3x2 and 2x2; asking for 3x2 must pick the first.
    const pm::gpi::Image* big = pm::gpi::PointerImage(icon, 3, 2);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->cx, 3);
    EXPECT_EQ(big->cy, 2);
    EXPECT_TRUE(WinDestroyPointer(icon));
}

TEST_F(Compiler, BitmapLoadsAsStoredOrStretched) {
    Use("#include <os2.h>\nBITMAP 11 \"one.pix\"\n",
        {{"one.pix", "image 4 2 8\npalette 2\n000000 ffffff\npixels\n00010001\n01010101\n"}});
    std::vector<ImageView> images = ReadImages(RT_BITMAP, 11);
    ASSERT_EQ(images.size(), 1u);
    // A bitmap has no transparency, so no mask is stored.
    EXPECT_TRUE(images[0].mask.empty());
    EXPECT_EQ(images[0].pixels, std::vector<std::uint8_t>({0, 1, 0, 1, 1, 1, 1, 1}));

    // Width and height 0 ask for the size as stored.
    HBITMAP stored = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 11, 0, 0);
    ASSERT_NE(stored, NULLHANDLE);
    BITMAPINFOHEADER h = {};
    // The structure's size must be set before the query, which uses it to know how much it may
    // fill.
    h.cbFix = sizeof h;
    ASSERT_TRUE(GpiQueryBitmapParameters(stored, &h));
    EXPECT_EQ(h.cx, 4);
    EXPECT_EQ(h.cy, 2);
    EXPECT_EQ(h.cBitCount, 8);
    GpiDeleteBitmap(stored);

    // Both sides differ from the stored 4 by 2 and by different factors, so a stretch that mixed
    // up the axes would be noticed.
    HBITMAP stretched = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, 11, 8, 6);
    ASSERT_NE(stretched, NULLHANDLE);
    ASSERT_TRUE(GpiQueryBitmapParameters(stretched, &h));
    EXPECT_EQ(h.cx, 8);
    EXPECT_EQ(h.cy, 6);
    GpiDeleteBitmap(stretched);
}

// FIRST is 1, so the first condition fails; SECOND is FIRST + 1 = 2, not zero, so PICK becomes 2.
// The header also holds a C declaration, which the compiler has to pass over, since scripts share
// headers with the program.
TEST_F(Compiler, PreprocessorTakesOs2NamesMacrosAndConditions) {
    Use(R"(#include <os2.h>
#include "sub/names.h"
#define TWICE(x) ((x) * 2)
#if defined(FIRST) && FIRST > 1
#define PICK 1
#elif SECOND
#define PICK 2
#else
#define PICK 3
#endif
#ifdef UNDEFINED_NAME
STRINGTABLE BEGIN 1, "wrong" END
#endif
#ifndef UNDEFINED_NAME
STRINGTABLE
BEGIN
    1, "right"
END
#endif
DLGTEMPLATE 1
BEGIN
    CONTROL "", TWICE(FIRST) + PICK, (SHORT)-3, ~0 & 7, 1 << 4, 100 / 7 % 5, (PSZ)(ULONG)WC_STATIC, SYSCLR_WINDOW
END
)",
        {{"sub/names.h", "#define FIRST 1\n#define SECOND (FIRST + 1)\nint ignored_c_code(void);\n"}});
    Template t = ReadTemplate(1);
    ASSERT_EQ(t.items.size(), 1u);
    // TWICE(FIRST) + PICK is 1 * 2 + 2 = 4.
    EXPECT_EQ(t.items[0].id, 2 * 1 + 2);
    EXPECT_EQ(t.items[0].x, -3);
    EXPECT_EQ(t.items[0].y, 7);
    EXPECT_EQ(t.items[0].cx, 16);
    // Division and remainder go from left to right in whole numbers: 100 / 7 is 14, and 14 % 5 is
    // 4.
    EXPECT_EQ(t.items[0].cy, 4);
    EXPECT_EQ(t.items[0].cls, BuiltinClass(WC_STATIC));
    // The colour constant is a negative number, so it is compared after the same conversion to an
    // unsigned 32-bit style.
    EXPECT_EQ(t.items[0].style, static_cast<ULONG>(SYSCLR_WINDOW));
    char buf[16];
    WinLoadString(hab, NULLHANDLE, 1, sizeof buf, buf);
    EXPECT_STREQ(buf, "right");
}

TEST_F(Compiler, MistakesAreReportedWithFileAndLine) {
    struct Case {
        // The script is compiled as test.rc. `files` holds what it includes or loads, so a message
        // can name one of those files instead.
        const char* script;
        const char* message;
        std::map<std::string, std::string> files = {};
    };
    const Case cases[] = {
        {"#include <os2.h>\n\nFOO 1\n", "test.rc:3: unknown statement \"FOO\""},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", "test.rc:4: string 1 is defined twice"},
        {"STRINGTABLE\nBEGIN\n  1, \"open\nEND\n", "test.rc:3: text without its closing quote"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n", "test.rc:3: END expected, not the end of the file"},
        {"MENU 1\nBEGIN\n  MENUITEM \"x\" 2\nEND\n", "test.rc:3: \",\" expected, not \"2\""},
        {"MENU 70000\nBEGIN\nEND\n", "test.rc:1: resource id 70000 is out of range (1 to 65535)"},
        {"ACCELTABLE 1\nBEGIN\n  \"ab\", 2\nEND\n", "test.rc:3: an accelerator key is one character"},
        {"ACCELTABLE 1\nBEGIN\n  VK_F4, 2\nEND\n", "test.rc:3: unknown name \"VK_F4\""},
        {"#include <os2.h>\nDLGTEMPLATE 1\nBEGIN\n  ENTRYFIELD \"\", 2, 0, 0, 9, 9\n    CTLDATA 6, 50, 0, "
         "0\nEND\n",
         "test.rc:5: the first word of the control data is their size: 8 expected, not 6"},
        {"#include <os2.h>\nDLGTEMPLATE 1\nBEGIN\n  SLIDER \"\", 2, 0, 0, 9, 9\nEND\n",
         "test.rc:4: unknown control \"SLIDER\""},
        {"#include \"missing.h\"\n", "test.rc:1: cannot find the include file \"missing.h\""},
        {"#include \"bad.h\"\n",
         "bad.h:2: #error not for resources",
         {{"bad.h", "#define A 1\n#error not for resources\n"}}},
        {"#if 1\nSTRINGTABLE BEGIN END\n", "test.rc:1: #if without its #endif"},
        {"STRINGTABLE BEGIN 1, \"caf\xc3\xa9\" END\n",
         "test.rc:1: a character outside ASCII in a text; write it in code page 850 as \\xNN"},
        {"ICON 1 \"i.pix\"\n",
         "i.pix:6: a row has 2 pixels of 1 characters each",
         {{"i.pix", "image 2 2 4\npalette 1\n000000\npixels\n00\n000\n"}}},
        {"BITMAP 1 \"i.pix\"\n",
         "test.rc:1: a bitmap has no transparent pixels",
         {{"i.pix", "image 1 1 8\npalette 1\n000000\npixels\n..\n"}}},
        {"ICON 1 \"none.pix\"\n", "test.rc:1: cannot find the file \"none.pix\""},
        {"MENU 1 BEGIN END\nMENU 1 BEGIN END\n",
         "test.rc:2: resource 1 of this kind is defined twice (first at"},
        {"MENU 1 / 0 BEGIN END\n", "test.rc:1: division by zero"},
        // A backslash ends a line inside a text; a lone CR after one in a directive joins no lines.
        {"STRINGTABLE\nBEGIN\n  1, \"a\\\nb\"\nEND\n", "test.rc:3: text without its closing quote"},
        {"STRINGTABLE\r\nBEGIN\r\n  1, \"a\\\r\nb\"\r\nEND\r\n", "test.rc:3: text without its closing quote"},
        {"#pragma x \\\ry\nFOO 1\n", "test.rc:2: unknown statement \"FOO\""},
        {"#pragma x \\\r\ny\nFOO 1\n", "test.rc:3: unknown statement \"FOO\""},
        // Control characters quoted from the script never break the message's line.
        {"STRINGTABLE BEGIN 1, \"a\\\x01\" END\n", "test.rc:1: unknown escape \\\\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error = ErrorOf(c.script, c.files);
        // Compares just the beginning, so that a row may leave out the end of a message, such as
        // the place of the first definition. The whole message is shown on a failure.
        EXPECT_EQ(error.substr(0, std::strlen(c.message)), c.message) << error;
    }
}

TEST_F(Compiler, DeeplyNestedExpressionIsAMistakeNotACrash) {
    // Without a limit on the nesting, an expression parser that calls itself for each bracket
    // could run out of stack here.
    std::string deep = "MENU " + std::string(5000, '(') + "1" + std::string(5000, ')') + " BEGIN END\n";
    EXPECT_EQ(ErrorOf(deep), "test.rc:1: the expression nests too deep");
}

TEST_F(Compiler, SameScriptGivesTheSameBytes) {
    const std::string script = "#include <os2.h>\nICON 9 \"two.pix\"\nSTRINGTABLE BEGIN 5, \"five\" END\n";
    rc::Result a = Compile(script, {{"two.pix", kPix}});
    rc::Result b = Compile(script, {{"two.pix", kPix}});
    ASSERT_TRUE(a.ok) << a.error;
    // The output must depend on the input alone; anything like a time or a memory address in the
    // blob would make builds differ for no reason.
    EXPECT_EQ(a.blob, b.blob);
    EXPECT_EQ(rc::BlobToCpp(a.blob, "test.rc"), rc::BlobToCpp(b.blob, "test.rc"));
}

TEST_F(Compiler, ProgramBlobIsTheCompiledScript) {
    rc::Options options;
    options.includeDirs.push_back(QUILPOST_SOURCE_DIR "/platform/include");
    // The value carries its own quotes, because the script needs the version as a text and not as
    // bare characters.
    options.defines.emplace_back("QUILPOST_VERSION", "\"" QUILPOST_VERSION "\"");
    // The options must match those the build uses for the same script, or the blobs differ
    // although nothing is wrong with the compiler.
    rc::Result r = rc::CompileFile(QUILPOST_SOURCE_DIR "/resources/quilpost.rc", options);
    ASSERT_TRUE(r.ok) << r.error;
    std::size_t size = 0;
    const unsigned char* linked = pm::res::ProgramBlob(&size);
    // Must stop here on null, since the next line reads `size` bytes from the pointer.
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(linked, linked + size), r.blob);
}

// Runs the built rc program through the shell and returns what it printed, errors included,
// because 2>&1 joins the two streams. `args` reaches the shell as it is, so paths in it must not
// contain blanks or special characters. `status` gets the exit code, or -1 if the program could
// not be started or was ended by a signal.
std::string RunRc(const std::string& args, int* status) {
    std::string cmd = std::string(QUILPOST_BINARY_DIR "/rc ") + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    int rc = p ? pclose(p) : -1;
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

TEST_F(Compiler, CommandLineFailsTheBuildOnAMistake) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // rc reads it.
    std::ofstream(dir + "/bad.rc") << "STRINGTABLE\nBEGIN\n  1 \"x\"\n  2\nEND\n";
    int status = 0;
    std::string out = RunRc("-o " + dir + "/bad.cpp " + dir + "/bad.rc", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, dir + "/bad.rc:5: a text in quotes expected, not \"END\"\n");
    // No output may be left behind, or a later build could take the file for an up-to-date result.
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.cpp"));

    std::ofstream(dir + "/good.rc") << "STRINGTABLE\nBEGIN\n  1 \"x\"\nEND\n";
    out = RunRc("-I " QUILPOST_SOURCE_DIR "/platform/include -o " + dir + "/good.cpp " + dir + "/good.rc",
                &status);
    EXPECT_EQ(status, 0) << out;
    std::ifstream in(dir + "/good.cpp");
    std::stringstream text;
    text << in.rdbuf();
    // The generated source has to register its blob by itself when linked in; this call is what
    // makes the resources known to the program.
    EXPECT_NE(text.str().find("pm::res::RegisterProgramBlob(kBlob, sizeof kBlob)"), std::string::npos);
    EXPECT_EQ(RunRc("", &status).find("usage"), 0u);
    // Wrong usage gives 2, so a build can tell it from a mistake in a script, which gives 1.
    EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace restest

namespace restest {
namespace {

// Damaged scripts (bytes cut out, doubled or replaced) either compile or
// fail with "file:line: message"; the compiler never crashes or hangs on them.
TEST_F(Compiler, DamagedScriptsFailWithAMessage) {
    std::ifstream in(QUILPOST_SOURCE_DIR "/resources/quilpost.rc", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string original = ss.str();
    std::map<std::string, std::string> files;
    // The files the script refers to are passed in undamaged, so that the failures come from the
    // damage to the script itself.
    for (const char* name : {"ids.h", "quilpost.pix", "about.pix"}) {
        std::ifstream f(std::string(QUILPOST_SOURCE_DIR "/resources/") + name, std::ios::binary);
        std::stringstream t;
        t << f.rdbuf();
        files[name] = t.str();
    }
    const char kNoise[] = ",\"()|#\\/*BEGINEND0x-~\n\t";
    // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after a few steps (the last one just
        // alternates), which would spoil the small remainders taken below, so they are dropped.
        return seed >> 8;
    };
    int failures = 0;
    for (int round = 0; round < 150; ++round) {
        std::string s = original;
        // One to three edits a round. A cut removes at most 40 bytes, so a script longer than 120
        // bytes can never become empty, which the remainders by s.size() rely on.
        for (int edits = 1 + next() % 3; edits > 0; --edits) {
            std::size_t at = next() % s.size();
            switch (next() % 3) {
                case 0:
                    // erase stops at the end of the text, so a cut near the end is simply shorter.
                    s.erase(at, 1 + next() % 40);
                    break;
                case 1:
                    s.insert(at, s.substr(next() % s.size(), 1 + next() % 40));
                    break;
                default:
                    // The - 1 leaves out the closing zero of the array, so no zero byte gets into
                    // the script.
                    s[at] = kNoise[next() % (sizeof kNoise - 1)];
                    break;
            }
        }
        rc::Result r = Compile(s, files);
        // Damage inside a comment or a text can leave a valid script, so success is accepted as
        // well.
        if (r.ok) continue;
        ++failures;
        // Checks the shape of the message and not its words: a script name with a line, then a
        // colon and a blank before the text.
        EXPECT_NE(r.error.find(".rc:"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(": "), std::string::npos) << r.error;
    }
    // Guards the test itself: if more than 50 of the 150 rounds did not fail, the edits would be
    // too mild to say much about the error paths.
    EXPECT_GT(failures, 50) << "the damage should mostly be noticed";
}

}  // namespace
}  // namespace restest
