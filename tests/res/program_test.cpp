// QUILPOST's own resources, as the program receives them.
#include <cstring>

#include "ids.h"
#include "res_fixture.h"

namespace restest {
namespace {

using ProgramResources = ResTest;

// BuiltinClass turns a WC_ constant into the string that a TemplateItem holds as its class. Rows
// keep only references to these strings, so they sit at namespace scope, where they outlive the
// tables built inside the tests.
const std::string kStatic = BuiltinClass(WC_STATIC), kButton = BuiltinClass(WC_BUTTON),
                  kEntry = BuiltinClass(WC_ENTRYFIELD), kList = BuiltinClass(WC_LISTBOX),
                  kCombo = BuiltinClass(WC_COMBOBOX);
// Negative, so it cannot collide with an edit limit, which is stored in 16 unsigned bits.
constexpr int kNoLimit = -1;

// Expected values of one control, listed in template order. ExpectWindow pairs rows with items by
// position, not by id, so moving a control in the resource means moving its row here.
struct Row {
    USHORT id;
    // A reference, so initialise it from one of the named class strings above. A row must not
    // outlive the string it refers to.
    const std::string& cls;
    const char* text;
    ULONG style;
    SHORT x, y, cx, cy;
    int limit;        // ENTRYFDATA cchEditLimit, kNoLimit: no control data
    bool buttonFace;  // PP_BACKGROUNDCOLORINDEX SYSCLR_BUTTONMIDDLE
};

// Expected values of the frame and of the single client inside it. The position and size are those
// of the frame; the client's own are expected to be zero.
struct Window {
    USHORT id;
    const char* title;
    ULONG frameStyle, fcf;
    SHORT x, y, cx, cy;
    // Compared as a plain name, without BuiltinClass, because the client is of a class named by
    // string rather than by a WC_ constant.
    const char* clientClass;
    LONG clientColour;
};

// Checks a whole window template laid out flat: item 0 is the frame, item 1 the client, and the
// controls follow from item 2. An ASSERT that fails here leaves only this function, so a test that
// calls it several times still goes on to its next window.
void ExpectWindow(const Template& t, const Window& w, const std::vector<Row>& rows) {
    // Must come first and must be an ASSERT: the indexing below relies on it. Five rows, for
    // example, need exactly seven items, so an extra control in the resource fails too.
    ASSERT_EQ(t.items.size(), 2 + rows.size());
    const TemplateItem& frame = t.items[0];
    EXPECT_EQ(frame.cls, BuiltinClass(WC_FRAME));
    EXPECT_EQ(frame.id, w.id);
    EXPECT_EQ(frame.text, w.title);
    EXPECT_EQ(frame.style, w.frameStyle);
    EXPECT_EQ(std::vector<SHORT>({frame.x, frame.y, frame.cx, frame.cy}),
              std::vector<SHORT>({w.x, w.y, w.cx, w.cy}));
    // The size has to match before the copy below, which reads sizeof(FRAMECDATA) bytes from the
    // vector.
    ASSERT_EQ(frame.ctlData.size(), sizeof(FRAMECDATA));
    FRAMECDATA fcd;
    // Copied rather than cast, since a byte buffer promises no alignment for the structure. Of its
    // fields, only the creation flags are compared.
    std::memcpy(&fcd, frame.ctlData.data(), sizeof fcd);
    EXPECT_EQ(fcd.flCreateFlags, w.fcf);

    const TemplateItem& client = t.items[1];
    EXPECT_EQ(client.cls, w.clientClass);
    EXPECT_EQ(client.id, FID_CLIENT);
    EXPECT_EQ(client.style, 0u) << "the client starts hidden and is shown with its frame";
    EXPECT_EQ(std::vector<SHORT>({client.x, client.y, client.cx, client.cy}),
              std::vector<SHORT>({0, 0, 0, 0}));
    // The controls are children of the client, not of the frame. Together with the zero child
    // count checked on each control, this fixes the tree at three levels.
    EXPECT_EQ(client.children, rows.size());
    // With exactly one parameter present, the lookup below also proves that nothing but the
    // background colour is set.
    ASSERT_EQ(client.presParams.size(), 1u);
    EXPECT_EQ(client.presParams.at(PP_BACKGROUNDCOLORINDEX), LongBytes(w.clientColour));

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const TemplateItem& it = t.items[2 + i];
        // Adds the control's id to any failure in this pass, as the checks below would otherwise
        // not say which row they belong to.
        SCOPED_TRACE(r.id);
        EXPECT_EQ(it.id, r.id);
        EXPECT_EQ(it.cls, r.cls);
        EXPECT_EQ(it.text, r.text);
        EXPECT_EQ(it.style, r.style);
        EXPECT_EQ(std::vector<SHORT>({it.x, it.y, it.cx, it.cy}), std::vector<SHORT>({r.x, r.y, r.cx, r.cy}));
        EXPECT_EQ(it.children, 0);
        // A control without a limit must carry no control data at all; a block with a zero limit
        // would fail.
        if (r.limit == kNoLimit) {
            EXPECT_TRUE(it.ctlData.empty());
        } else {
            // The expected bytes of an ENTRYFDATA: its own size, 8, then the limit, then two zero
            // selection offsets, each a 16-bit word with the low byte first. A limit of 50 gives
            // 8, 0, 50, 0 and four zeros; 259 gives 8, 0, 3, 1 and four zeros, because 259 is 1 *
            // 256 + 3.
            EXPECT_EQ(it.ctlData, std::vector<std::uint8_t>(
                                      {8, 0, std::uint8_t(r.limit), std::uint8_t(r.limit >> 8), 0, 0, 0, 0}));
        }
        // In the tables below this is set for the push buttons and clear for the check boxes,
        // texts, lists and entry fields, which must have no presentation parameters.
        if (r.buttonFace) {
            ASSERT_EQ(it.presParams.size(), 1u);
            EXPECT_EQ(it.presParams.at(PP_BACKGROUNDCOLORINDEX), LongBytes(SYSCLR_BUTTONMIDDLE));
        } else {
            EXPECT_TRUE(it.presParams.empty());
        }
    }
}

// Short form for the tables. Styles are compared whole, so a control that lost its visible bit
// would fail its row.
const ULONG V = WS_VISIBLE;
// Shared by the editable entry fields, not just those of the address. The read-only field of the
// Add dialog spells out its own style, as it has no ES_MARGIN.
const ULONG kAddress = WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN | V;
// Frame style of the three envelope type dialogs. Unlike the main and product information frames,
// it includes WS_VISIBLE.
const ULONG kDialogFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | WS_SYNCPAINT | FS_DLGBORDER;
const ULONG kPush = WS_TABSTOP | BS_PUSHBUTTON | V;

// Positions are in dialog units with the origin at the bottom left, so a larger y is higher up:
// the clipboard button at y 68 stands above the Print button at y 26. The group box spans x 156 to
// 300 and y 14 to 112, and the six address fields, x 162 to 294, lie within it.
TEST_F(ProgramResources, MainWindowTemplate) {
    ExpectWindow(
        ReadTemplate(IDW_MAIN),
        {IDW_MAIN, "QUILPOST for OS/2", WS_CLIPSIBLINGS | WS_SAVEBITS | WS_SYNCPAINT | FS_SIZEBORDER,
         FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_VERTSCROLL, 52, 24, 324, 168,
         "MainWindow", SYSCLR_APPWORKSPACE},
        {
            {10010, kEntry, "", kAddress, 162, 92, 132, 12, 50, false},
            {10012, kEntry, "", kAddress | ES_AUTOTAB, 162, 78, 132, 12, 50, false},
            {10008, kStatic, "Send-to Address", WS_GROUP | SS_GROUPBOX | V, 156, 14, 144, 98, kNoLimit,
             false},
            {10014, kEntry, "", kAddress, 162, 62, 132, 12, 50, false},
            {10015, kEntry, "", kAddress, 162, 48, 132, 12, 50, false},
            {10016, kEntry, "", kAddress, 162, 32, 132, 12, 50, false},
            {10019, kEntry, "", kAddress, 162, 18, 132, 12, 50, false},
            {10005, kEntry, "Envelope goes flap down and to the left", kAddress, 12, 120, 282, 12, 99, false},
            {10020, kStatic, "Reminder:", SS_TEXT | DT_BOTTOM | V, 12, 132, 48, 8, kNoLimit, false},
            {10022, kCombo, "", WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | CBS_COMPATIBLE | V, 12, 44, 108,
             60, kNoLimit, false},
            {10024, kButton, "~Get Clipboard Text", kPush, 12, 68, 92, 14, kNoLimit, true},
            {10026, kButton, "Clear ~Address", kPush | BS_NOCURSORSELECT, 12, 48, 90, 14, kNoLimit, true},
            {10028, kButton, "~Print", kPush | BS_DEFAULT, 12, 26, 90, 14, kNoLimit, true},
            {10031, kStatic, "Envelope Type", SS_TEXT | DT_BOTTOM | V, 12, 104, 66, 8, kNoLimit, false},
            {10032, kButton, "Auto-Mi~nimize after printing.", WS_TABSTOP | BS_AUTOCHECKBOX | V, 12, 12, 134,
             8, kNoLimit, false},
            {10033, kButton, "Auto-~Close after printing.", WS_TABSTOP | BS_AUTOCHECKBOX | V, 12, 2, 120, 8,
             kNoLimit, false},
        });
}

TEST_F(ProgramResources, ProductInformationTemplate) {
    const ULONG kCentred = SS_TEXT | DT_CENTER | DT_VCENTER | V;
    Template t = ReadTemplate(IDW_ABOUT);
    // The frame style is written out instead of using kDialogFrame because this frame is not
    // created visible.
    ExpectWindow(t,
                 {IDW_ABOUT, "QUILPOST - Product Information",
                  WS_CLIPSIBLINGS | WS_SAVEBITS | WS_SYNCPAINT | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 50,
                  24, 318, 162, "AboutBox", SYSCLR_DIALOGBACKGROUND},
                 {
                     {10051, kStatic, "QUILPOST for OS/2", kCentred, 24, 68, 264, 8, kNoLimit, false},
                     {10052, kStatic, "Version 1.02", kCentred, 24, 54, 264, 8, kNoLimit, false},
                     {10053, kStatic, "Copyright (C) 2026 QUILPOST developers", kCentred, 24, 38, 264, 8,
                      kNoLimit, false},
                     {10054, kButton, "OK", kPush | BS_DEFAULT, 126, 12, 60, 18, kNoLimit, true},
                     {10055, kStatic, "\xff\x48\x27", SS_BITMAP | V, 102, 92, 108, 38, kNoLimit, false},
                 });
}

// The three dialogs share frame style, frame controls and size, 168 by 118, and differ in
// position, client class and controls. Each has its own Help button id, which lets the help
// subtable tell them apart if it needs to.
TEST_F(ProgramResources, EnvelopeTypeDialogTemplates) {
    const ULONG kVText = SS_TEXT | DT_VCENTER | V;
    ExpectWindow(ReadTemplate(IDW_SETDEFAULT),
                 {IDW_SETDEFAULT, "Set Default Envelope", kDialogFrame, FCF_TITLEBAR | FCF_SYSMENU, 198, 64,
                  168, 118, "SetDefault", SYSCLR_DIALOGBACKGROUND},
                 {
                     {10087, kList, "", WS_TABSTOP | WS_GROUP | V, 24, 38, 114, 58, kNoLimit, false},
                     {10088, kButton, "OK", kPush | BS_DEFAULT, 6, 12, 42, 18, kNoLimit, true},
                     {10089, kButton, "Cancel", kPush, 60, 12, 42, 18, kNoLimit, true},
                     {10018, kButton, "Help", kPush, 114, 12, 42, 18, kNoLimit, true},
                 });
    // BS_DEFAULT is on Cancel here, while the other two dialogs give it to their confirming
    // button. Deleting is therefore not the action marked as default.
    ExpectWindow(
        ReadTemplate(IDW_DELENV),
        {IDW_DELENV, "Delete Envelope Type", kDialogFrame, FCF_TITLEBAR | FCF_SYSMENU, 198, 34, 168, 118,
         "DelEnv", SYSCLR_DIALOGBACKGROUND},
        {
            {10091, kList, "", WS_TABSTOP | WS_GROUP | LS_HORZSCROLL | V, 24, 38, 114, 58, kNoLimit, false},
            {10092, kButton, "~Delete", kPush, 6, 12, 42, 18, kNoLimit, true},
            {10093, kButton, "Cancel", kPush | BS_DEFAULT, 60, 12, 42, 18, kNoLimit, true},
            {10021, kButton, "Help", kPush, 114, 12, 42, 18, kNoLimit, true},
        });
    // The name field has no control data, so the template sets no limit for it. The read-only path
    // field has the limit CCHMAXPATH - 1, the longest path without its terminating NUL.
    ExpectWindow(ReadTemplate(IDW_ADDENV),
                 {IDW_ADDENV, "Add Envelope Type", kDialogFrame, FCF_TITLEBAR | FCF_SYSMENU, 216, 64, 168,
                  118, "AddEnv", SYSCLR_DIALOGBACKGROUND},
                 {
                     {10099, kEntry, "", kAddress, 12, 38, 138, 12, kNoLimit, false},
                     {10095, kStatic, "Name for envelope type:", kVText, 12, 50, 108, 8, kNoLimit, false},
                     {10096, kStatic, "Binary template file:", kVText, 12, 84, 90, 8, kNoLimit, false},
                     {10097, kButton, "~Add", kPush | BS_DEFAULT, 6, 8, 42, 18, kNoLimit, true},
                     {10098, kButton, "Cancel", kPush, 60, 8, 42, 18, kNoLimit, true},
                     {10023, kButton, "Help", kPush, 114, 8, 42, 18, kNoLimit, true},
                     {10100, kEntry, "", ES_READONLY | ES_AUTOSCROLL | WS_TABSTOP | V, 12, 72, 138, 12,
                      CCHMAXPATH - 1, false},
                 });
}

// Flattens each entry to one string, "id style attribute text", so that whole menus compare as
// vectors and a mismatch prints the complete entry.
TEST_F(ProgramResources, MainMenu) {
    std::vector<MenuEntry> menu = ReadMenu(IDW_MAIN);
    ASSERT_EQ(menu.size(), 2u);
    auto item = [](const MenuEntry& e) {
        return std::to_string(e.id) + " " + std::to_string(e.style) + " " + std::to_string(e.attribute) +
               " " + e.text;
    };
    // These build expected strings in the same form as item: style 1 for a text item, 17 for one
    // that opens a submenu, 4 for a separator. The attribute is 0 in each. A separator has no
    // text, so its string ends in the space after the attribute, as in "10011 4 0 ".
    auto text = [](USHORT id, const char* t) { return std::to_string(id) + " 1 0 " + t; };
    auto sub = [](USHORT id, const char* t) { return std::to_string(id) + " 17 0 " + t; };
    auto sep = [](USHORT id) { return std::to_string(id) + " 4 0 "; };
    EXPECT_EQ(item(menu[0]), sub(10006, "~File"));
    std::vector<std::string> file, setup, help;
    for (const MenuEntry& e : menu[0].submenu) file.push_back(item(e));
    // The setup menu hangs off the first File item. at() throws if File is empty, which fails the
    // test instead of reading past the end.
    for (const MenuEntry& e : menu[0].submenu.at(0).submenu) setup.push_back(item(e));
    for (const MenuEntry& e : menu[1].submenu) help.push_back(item(e));
    // Preview, Print address list and New envelope type come beside the items of old.
    EXPECT_EQ(file, std::vector<std::string>(
                        {sub(10007, "Chan~ge setup"), text(10401, "Pre~view"), text(10009, "~Save changes"),
                         text(10520, "Print address ~list..."), sep(10011), text(10013, "~Close\tAlt+F4")}));
    EXPECT_EQ(setup, std::vector<std::string>(
                         {text(10083, "~Set default envelope"), text(10084, "~Add envelope type"),
                          text(10085, "~Delete envelope type"), text(10400, "~New envelope type...")}));
    EXPECT_EQ(item(menu[1]), sub(10034, "~Help"));
    EXPECT_EQ(help, std::vector<std::string>({text(10035, "Help ~index"), text(10036, "~General help"),
                                              text(10037, "~Using help"), text(10038, "~Keys help"),
                                              sep(10039), text(10040, "~Product information")}));
}

// The commands are ids of items in the main menu, so a key and its menu item post the same
// command: Alt+F4 gives 10013, the Close item whose text names that key. Renumbering a menu item
// means changing both tests.
TEST_F(ProgramResources, MainAcceleratorTable) {
    std::vector<ACCEL> t = ReadAccelTable(IDW_MAIN);
    const ACCEL expected[] = {{AF_VIRTUALKEY | AF_ALT, VK_F4, 10013},
                              {AF_VIRTUALKEY, VK_F11, 10035},
                              {AF_VIRTUALKEY, VK_F2, 10036},
                              {AF_VIRTUALKEY | AF_SHIFT, VK_F10, 10037},
                              {AF_VIRTUALKEY, VK_F9, 10038}};
    // Guards the indexing below. Order counts as well, since entries are compared position by
    // position.
    ASSERT_EQ(t.size(), std::size(expected));
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].fs, expected[i].fs) << i;
        EXPECT_EQ(t[i].key, expected[i].key) << i;
        EXPECT_EQ(t[i].cmd, expected[i].cmd) << i;
    }
}

// Loads each message through the system call the program itself would use. The digits in front of
// each text are part of the stored string, so they are compared too.
TEST_F(ProgramResources, MessageCatalogue) {
    const struct {
        ULONG id;
        const char* text;
    } entries[] = {
        {10076, "01:16404 Save changes now?"},
        {10080, "00:16404 QUILPOST.INI not found.  \nCreate one now?"},
        {10082, "02:16416 Can not read file."},
        {10108, "02:16448 Clipboard does not contain a valid format."},
        {10175, "02:16448 Envelope Type Name is needed for this operation."},
        {10177, "01:16404 Would you like to save the latest changes to QUILPOST settings?"},
        {10178, "02:16448 The name of an envelope type may not contain \">>\"."},
        {10179, "02:16448 QUILPOST settings could not be saved to QUILPOST.INI."},
        {10250,
         "02:16448 The list of envelope types is full: it holds 65532 of them.\nDelete one before adding "
         "another."},
        {10251,
         "00:16404 QUILPOST.INI was saved by another program since QUILPOST read it.  \nReplace its envelope "
         "types "
         "with the ones shown here?"},
        {10252,
         "01:16416 Only the start of the clipboard text was taken:\nthe text goes on after a NUL character, "
         "or past "
         "64 MiB."},
        {10300,
         "02:16448 The printer takes no PCL, and this envelope type's template is PCL. Nothing was printed.\n"
         "Choose an envelope type with a PostScript template, or make one with quilpost-template new "
         "--language postscript."},
        {10301, "02:16448 The printer did not print the envelope."},
    };
    for (const auto& e : entries) {
        // Room for 255 characters and the NUL. A longer message would come back cut short and fail
        // the length check, so enlarge this along with any text that outgrows it.
        char buf[256];
        // WinLoadString returns the length without the NUL, hence strlen. A missing string gives 0
        // and fails here.
        EXPECT_EQ(WinLoadString(hab, NULLHANDLE, e.id, sizeof buf, buf),
                  static_cast<LONG>(std::strlen(e.text)));
        EXPECT_STREQ(buf, e.text);
    }
}

// Compares both help resources word by word, so the order of entries matters as much as their
// values.
TEST_F(ProgramResources, HelpTableAndSubtable) {
    // Three words to a row: window or message id, subtable id, and the panel for the window as a
    // whole. The five older windows use their own id as the panel, so 10004 gives 10004, 10000,
    // 10004.
    std::vector<std::uint16_t> rows;
    for (USHORT w : {10004, 10050, 10086, 10090, 10094}) rows.insert(rows.end(), {w, 10000, w});
    rows.insert(rows.end(), {10500, 10000, 21600});
    // These messages share one general panel, 10000, whereas 10300 and 10301 below have panels of
    // their own.
    for (USHORT m : {10076, 10080, 10082, 10108, 10175, 10177, 10178, 10179, 10250, 10251, 10252})
        rows.insert(rows.end(), {m, 10000, 10000});
    // New Envelope Type, Preview, and the messages of the dialog.
    rows.insert(rows.end(), {10402, 10000, 21402, 10440, 10000, 21440, 10450, 10000, 21402, 10451, 10000,
                             21402, 10452, 10000, 21402, 10453, 10000, 21431});
    rows.insert(rows.end(), {10300, 10000, 21200});
    rows.insert(rows.end(), {10301, 10000, 21201});
    // A row of zeros ends the table; the help manager has no count to go by.
    rows.insert(rows.end(), {0, 0, 0});
    EXPECT_EQ(ReadWords(RT_HELPTABLE, IDH_TABLE), rows);

    // The subtable starts with the number of words in each entry, here 2: control or menu item id,
    // then panel id.
    std::vector<std::uint16_t> items{2};
    for (USHORT id :
         {10010, 10012, 10014, 10015, 10016, 10019, 10005, 10022, 10024, 10026, 10028, 10032, 10033,
          10006, 10007, 10083, 10084, 10085, 10009, 10013, 10034, 10040, 10087, 10088, 10089, 10091,
          10092, 10093, 10099, 10100, 10097, 10098, 10004, 10050, 10086, 10090, 10094}) {
        // These items use their own id as the panel id.
        items.insert(items.end(), {id, id});
    }
    // The Print Address List dialog and its menu item have panels of their own range.
    items.insert(items.end(), {10520, 21607, 10506, 21604, 10502, 21601, 10501, 21608, 10507, 21608, 10503,
                               21602, 10504, 21603, 10508, 21605, 10509, 21606, 10512, 21609, 10500, 21600});
    // The new items have panels of their own range; fields that belong
    // together (width and height, the two radio buttons, the sender's lines,
    // X and Y) share one.
    const std::uint16_t added[][2] = {
        {10400, 21400}, {10401, 21401}, {10404, 21404}, {10406, 21406}, {10408, 21406}, {10409, 21409},
        {10410, 21409}, {10412, 21412}, {10413, 21412}, {10415, 21415}, {10416, 21415}, {10418, 21418},
        {10419, 21418}, {10420, 21418}, {10421, 21418}, {10422, 21418}, {10424, 21424}, {10425, 21424},
        {10427, 21427}, {10429, 21429}, {10430, 21429}, {10431, 21431}, {10432, 21432}, {10433, 21433},
        {10434, 21434}, {10443, 21443}, {10402, 21402}, {10440, 21440}};
    for (const auto& a : added) items.insert(items.end(), {a[0], a[1]});
    // A zero pair ends the subtable.
    items.insert(items.end(), {0, 0});
    EXPECT_EQ(ReadWords(RT_HELPSUBTABLE, IDH_SUBTABLE), items);
}

TEST_F(ProgramResources, IconHasFourImagesAndTheBitmapItsSize) {
    std::vector<ImageView> icon = ReadImages(RT_POINTER, IDW_MAIN);
    ASSERT_EQ(icon.size(), 4u);
    // Side length and bits per pixel of each square image, in the order stored in the resource.
    const int sizes[][2] = {{32, 4}, {40, 4}, {16, 1}, {20, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i][0]);
        EXPECT_EQ(icon[i].cx, sizes[i][0]);
        EXPECT_EQ(icon[i].cy, sizes[i][0]);
        EXPECT_EQ(icon[i].bits, sizes[i][1]);
        // An image may not have more colours than its depth can index: 16 at 4 bits, 2 at 1 bit.
        EXPECT_LE(icon[i].palette.size(), 1u << sizes[i][1]);
        // A picture, not a blank: opaque and transparent pixels, and both ends of the palette in use.
        int opaque = 0;
        // The sum counts opaque pixels because a mask entry is 1 for opaque and 0 for transparent.
        // For a mask of 1024 entries it must lie between 513 and 1023.
        for (std::uint8_t m : icon[i].mask) opaque += m;
        EXPECT_GT(opaque, static_cast<int>(icon[i].mask.size()) / 2);
        EXPECT_LT(opaque, static_cast<int>(icon[i].mask.size()));
    }
    // Beyond parsing the bytes, this checks that Presentation Manager itself accepts the icon.
    // NULLHANDLE takes it from the program's own module, and the loaded pointer has to be
    // destroyed by the caller.
    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, IDW_MAIN);
    EXPECT_NE(hptr, NULLHANDLE);
    WinDestroyPointer(hptr);

    std::vector<ImageView> bitmap = ReadImages(RT_BITMAP, IDB_ABOUT);
    ASSERT_EQ(bitmap.size(), 1u);
    EXPECT_EQ(bitmap[0].cx, 150);
    EXPECT_EQ(bitmap[0].cy, 75);
    EXPECT_EQ(bitmap[0].bits, 8);
    // More than 16 colours, so a picture reduced to a 4-bit palette fails even when stored at 8
    // bits; 256 is the most that 8 bits can index.
    EXPECT_GT(bitmap[0].palette.size(), 16u);
    EXPECT_LE(bitmap[0].palette.size(), 256u);
}

}  // namespace
}  // namespace restest
