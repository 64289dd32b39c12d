/*
 * Turns the raw bytes of resources into values that tests can compare, and gives each test a
 * session, a temporary folder and a way to compile its own resource script. The readers fetch a
 * copy of the bytes from the blob in use, decode them with Word and Long, and report bad data as
 * test failures while returning what they could read. SetUp remembers the blob in use, Use
 * replaces it with a compiled one, and TearDown has to put the old one back before the fixture and
 * its blob go away.
 */
#include "res_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pmheadless.h"
#include "res/resformat.h"
#include "support/session.h"

namespace restest {

namespace {
// The bytes of a resource of the current blob; empty when it is missing.
std::vector<std::uint8_t> Bytes(USHORT type, USHORT id) {
    PVOID p = nullptr;
    ULONG cb = 0;
    // Not a test failure here: the callers notice the empty result and report it in their own
    // terms.
    if (DosGetResource(NULLHANDLE, type, id, &p) != NO_ERROR) return {};
    EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, type, id, &cb), NO_ERROR);
    const std::uint8_t* b = static_cast<const std::uint8_t*>(p);
    // A copy, so the result stays valid after another blob is registered.
    return std::vector<std::uint8_t>(b, b + cb);
}

std::string CString(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t* end = nullptr) {
    std::string s;
    while (at < b.size() && b[at]) s += static_cast<char>(b[at++]);
    // Without a terminator the loop stops at the end of the data, and the text read so far is
    // returned. *end then lies beyond the resource, which stops the caller's loop too.
    EXPECT_LT(at, b.size()) << "a text runs past the resource";
    if (end) *end = at + 1;
    return s;
}

// Reads one menu and, by recursion, those nested in it. A menu is a header of four words and then
// its items, each of three words followed by its text and its submenu if the style has them. In a
// menu starting at 0 whose first item is "~File", the item is at 8, the text at 14 and the submenu
// at 20.
std::vector<MenuEntry> MenuAt(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t* end) {
    std::vector<MenuEntry> items;
    USHORT cb = Word(b, at);
    EXPECT_EQ(Word(b, at + 2), 0) << "menu version";
    EXPECT_EQ(Word(b, at + 4), 850) << "menu code page";
    USHORT count = Word(b, at + 6);
    std::size_t p = at + 8;
    for (USHORT i = 0; i < count && p + 6 <= b.size(); ++i) {
        MenuEntry e;
        e.style = Word(b, p);
        e.attribute = Word(b, p + 2);
        e.id = Word(b, p + 4);
        p += 6;
        // Text comes before submenu in the data, and each call moves p past what it read, so these
        // two lines cannot change places.
        if (e.style & MIS_TEXT) e.text = CString(b, p, &p);
        if (e.style & MIS_SUBMENU) e.submenu = MenuAt(b, p, &p);
        items.push_back(e);
    }
    // Measured from at, because a nested menu counts its size from its own start.
    EXPECT_EQ(p - at, cb) << "a menu template's cb is its whole size";
    *end = p;
    return items;
}
}  // namespace

LONG Long(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 4 > b.size()) {
        ADD_FAILURE() << "a number past the end";
        return 0;
    }
    // Lowest byte first. The top byte is widened to unsigned before the shift, since 0x80 or more
    // would not fit a signed int there.
    return static_cast<LONG>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24));
}

USHORT Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    if (at + 2 > b.size()) {
        ADD_FAILURE() << "a number past the end";
        return 0;
    }
    // Lowest byte first: the code page 850 is stored as 82, 3, and 82 + 3 * 256 gives 850.
    return static_cast<USHORT>(b[at] | (b[at + 1] << 8));
}

// The reverse of Long. Going through ULONG gives negative values, such as the SYSCLR_ indexes,
// their two's complement bytes: -2 becomes fe ff ff ff.
std::vector<std::uint8_t> LongBytes(LONG v) {
    ULONG u = static_cast<ULONG>(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

std::string BuiltinClass(PSZ wc) {
    // The WC_ constants are not real pointers but numbers in pointer form, with the class in the
    // low 16 bits: WC_FRAME, 0xffff0001, becomes "#1".
    return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(wc) & 0xffff);
}

Template ReadTemplate(USHORT id) {
    Template t;
    std::vector<std::uint8_t> b = Bytes(RT_DIALOG, id);
    // The header before the items takes 14 bytes. Anything shorter gives a Template without items.
    if (b.size() < 14) {
        ADD_FAILURE() << "no template " << id;
        return t;
    }
    t.cbTemplate = Word(b, 0);
    t.type = Word(b, 2);
    t.codepage = Word(b, 4);
    t.offadlgti = Word(b, 6);
    t.iItemFocus = Word(b, 10);
    EXPECT_EQ(t.cbTemplate, b.size());
    // The first window and its subtree (a template holds one frame).
    std::size_t count = 1;
    for (std::size_t i = 0; i < count && t.offadlgti + (i + 1) * sizeof(DLGTITEM) <= b.size(); ++i) {
        std::size_t at = t.offadlgti + i * sizeof(DLGTITEM);
        DLGTITEM d;
        std::memcpy(&d, b.data() + at, sizeof d);
        // The first item's child count covers all its descendants, so it fixes the length of the
        // whole list. Until it is read, count is 1 to let the loop start.
        if (i == 0) count = 1 + d.cChildren;
        TemplateItem item;
        item.style = d.flStyle;
        item.x = d.x;
        item.y = d.y;
        item.cx = d.cx;
        item.cy = d.cy;
        item.id = d.id;
        item.children = d.cChildren;
        item.offCtlData = d.offCtlData;
        item.offPresParams = d.offPresParams;
        // Without a name, offClassName is the number of a built-in class and not an offset.
        if (d.cchClassName == 0) {
            item.cls = "#" + std::to_string(d.offClassName);
        } else {
            item.cls = CString(b, d.offClassName);
            EXPECT_EQ(item.cls.size(), d.cchClassName);
        }
        // 0xffff stands for "none" in all three offsets.
        if (d.offText != 0xffff) {
            item.text = CString(b, d.offText);
            // A resource id may hold a NUL byte; its length is cchText.
            if (d.cchText == 3 && b[d.offText] == 0xff)
                item.text.assign(reinterpret_cast<const char*>(&b[d.offText]), 3);
            EXPECT_EQ(item.text.size(), d.cchText);
        }
        if (d.offCtlData != 0xffff) {
            // The count includes its own two bytes, so ctlData begins with it. The end is clamped
            // so that a wrong count cannot copy past the resource.
            USHORT cb = Word(b, d.offCtlData);
            EXPECT_LE(d.offCtlData + std::size_t(cb), b.size());
            item.ctlData.assign(b.begin() + d.offCtlData,
                                b.begin() + std::min(b.size(), d.offCtlData + std::size_t(cb)));
        }
        if (d.offPresParams != 0xffff) {
            // Unlike above, this count leaves out its own four bytes. One colour takes 8 bytes of
            // id and size and 4 of value, so cb is 12.
            ULONG cb = static_cast<ULONG>(Long(b, d.offPresParams));
            std::size_t p = d.offPresParams + 4, end = p + cb;
            EXPECT_LE(end, b.size());
            while (p + 8 <= end && end <= b.size()) {
                ULONG ppId = static_cast<ULONG>(Long(b, p));
                ULONG ppCb = static_cast<ULONG>(Long(b, p + 4));
                EXPECT_LE(p + 8 + ppCb, end);
                item.presParams[ppId].assign(b.begin() + p + 8, b.begin() + std::min(end, p + 8 + ppCb));
                p += 8 + ppCb;
            }
            EXPECT_EQ(p, end) << "PARAMs fill the presentation parameters exactly";
        }
        t.items.push_back(item);
    }
    EXPECT_EQ(t.items.size(), count);
    return t;
}

std::vector<MenuEntry> ReadMenu(USHORT id) {
    std::vector<std::uint8_t> b = Bytes(RT_MENU, id);
    if (b.size() < 8) {
        ADD_FAILURE() << "no menu " << id;
        return {};
    }
    std::size_t end = 0;
    std::vector<MenuEntry> items = MenuAt(b, 0, &end);
    EXPECT_EQ(end, b.size());
    return items;
}

std::vector<ACCEL> ReadAccelTable(USHORT id) {
    std::vector<std::uint8_t> b = Bytes(RT_ACCELTABLE, id);
    if (b.size() < 4) {
        ADD_FAILURE() << "no accelerator table " << id;
        return {};
    }
    USHORT count = Word(b, 0);
    EXPECT_EQ(Word(b, 2), 850);
    EXPECT_EQ(b.size(), 4u + 6u * count);
    std::vector<ACCEL> out;
    // Six bytes per entry after a 4-byte header: entry 1 has its words at 10, 12 and 14.
    for (USHORT i = 0; i < count; ++i)
        out.push_back({Word(b, 4 + 6 * i), Word(b, 6 + 6 * i), Word(b, 8 + 6 * i)});
    return out;
}

std::vector<std::uint16_t> ReadWords(USHORT type, USHORT id) {
    std::vector<std::uint8_t> b = Bytes(type, id);
    EXPECT_EQ(b.size() % 2, 0u);
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(Word(b, i));
    return out;
}

std::vector<ImageView> ReadImages(USHORT type, USHORT id) {
    std::vector<std::uint8_t> b = Bytes(type, id);
    std::vector<ImageView> out;
    std::size_t p = 0, count = 1;
    // A pointer resource starts with its number of images; a bitmap has no such word and holds
    // one.
    if (type == RT_POINTER) {
        count = Word(b, 0);
        p = 2;
    }
    // An image is four words, three bytes per colour, one byte per pixel whatever bits says, and
    // for pointers a mask of equal size. A 16 by 16 pointer image with two colours takes 8 + 6 +
    // 256 + 256 = 526 bytes.
    for (std::size_t i = 0; i < count && p + 8 <= b.size(); ++i) {
        ImageView im;
        im.cx = Word(b, p);
        im.cy = Word(b, p + 2);
        im.bits = Word(b, p + 4);
        USHORT colours = Word(b, p + 6);
        p += 8;
        for (USHORT c = 0; c < colours && p + 3 <= b.size(); ++c, p += 3) {
            im.palette.push_back((b[p] << 16) | (b[p + 1] << 8) | b[p + 2]);
        }
        std::size_t n = std::size_t(im.cx) * im.cy;
        // An image cut short is dropped, and the count check after the loop reports it.
        if (p + n > b.size()) break;
        im.pixels.assign(b.begin() + p, b.begin() + p + n);
        p += n;
        if (type == RT_POINTER) {
            if (p + n > b.size()) break;
            im.mask.assign(b.begin() + p, b.begin() + p + n);
            p += n;
        }
        out.push_back(im);
    }
    EXPECT_EQ(out.size(), count);
    EXPECT_EQ(p, b.size()) << "the images fill the resource exactly";
    return out;
}

void ResTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(pmtest::OpenSession(&hab, &hmq));
    saved_ = pm::res::ProgramBlob(&savedSize_);
    std::string tmpl = (std::filesystem::temp_directory_path() / "quilpost-res-XXXXXX").string();
    // mkdtemp writes the final name into the string itself. dir takes it only after success,
    // because TearDown deletes the folder dir names.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
}

void ResTest::TearDown() {
    // Registration keeps the pointer, so a blob_ still in use would be left dangling once the
    // fixture is destroyed.
    if (saved_) pm::res::RegisterProgramBlob(saved_, savedSize_);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    pmtest::CloseSession(hab, hmq);
}

rc::Result ResTest::Compile(const std::string& script, const std::map<std::string, std::string>& files) {
    auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        // Names may contain folders, which have to exist before the file can be opened.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    write("test.rc", script);
    for (const auto& [name, text] : files) write(name, text);
    rc::Options options;
    options.includeDirs.push_back(QUILPOST_SOURCE_DIR "/platform/include");
    return rc::CompileFile(dir + "/test.rc", options);
}

void ResTest::Use(const std::string& script, const std::map<std::string, std::string>& files) {
    rc::Result r = Compile(script, files);
    ASSERT_TRUE(r.ok) << r.error;
    // blob_ keeps the bytes alive after r is gone; the registry only points at them.
    blob_ = r.blob;
    pm::res::RegisterProgramBlob(blob_.data(), blob_.size());
    std::size_t size = 0;
    ASSERT_EQ(pm::res::ProgramBlob(&size), blob_.data()) << "the compiled blob was refused";
}

std::string ResTest::ErrorOf(const std::string& script, const std::map<std::string, std::string>& files) {
    rc::Result r = Compile(script, files);
    EXPECT_FALSE(r.ok) << "compiled, but should not have";
    // Messages name the file by its folder in this test; keep its name only.
    std::string e = r.error;
    std::string prefix = dir + "/";
    // The folder name differs from run to run. Removing it everywhere leaves "test.rc", which a
    // test can compare with a fixed text.
    for (std::size_t at; (at = e.find(prefix)) != std::string::npos;) e.erase(at, prefix.size());
    return e;
}

}  // namespace restest
