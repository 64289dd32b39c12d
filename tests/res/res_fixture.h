// Resource tests: a headless PM session, scripts compiled by the resource
// compiler into a blob that stands in for the program's own, and readers
// that take the binary formats apart again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "os2.h"
#include "rc.h"

namespace restest {

// One window of a template, as its bytes say.
struct TemplateItem {
    std::string cls;   // a program class's name, or "#n" for a built-in class
    std::string text;  // bytes, 0xff + id for a resource
    ULONG style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    USHORT id = 0;
    USHORT children = 0;
    std::vector<std::uint8_t> ctlData;                      // empty: none
    std::map<ULONG, std::vector<std::uint8_t>> presParams;  // by PP_ id
    USHORT offCtlData = 0xffff, offPresParams = 0xffff;
};
struct Template {
    USHORT cbTemplate = 0, type = 0, codepage = 0, offadlgti = 0, iItemFocus = 0;
    std::vector<TemplateItem> items;  // depth first
};
// Reads RT_DIALOG id of the program's blob; fails the test on bytes outside it.
Template ReadTemplate(USHORT id);
std::string BuiltinClass(PSZ wc);  // "#n"

struct MenuEntry {
    USHORT style = 0, attribute = 0, id = 0;
    std::string text;
    std::vector<MenuEntry> submenu;
};
std::vector<MenuEntry> ReadMenu(USHORT id);

std::vector<ACCEL> ReadAccelTable(USHORT id);
std::vector<std::uint16_t> ReadWords(USHORT type, USHORT id);  // help tables

struct ImageView {
    int cx = 0, cy = 0, bits = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> pixels, mask;
};
std::vector<ImageView> ReadImages(USHORT type, USHORT id);

LONG Long(const std::vector<std::uint8_t>& bytes, std::size_t at = 0);
USHORT Word(const std::vector<std::uint8_t>& bytes, std::size_t at = 0);
std::vector<std::uint8_t> LongBytes(LONG v);

class ResTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles a script written to a fresh folder (with the other files
    // given, by name); the script is "test.rc" there and includes os2.h.
    rc::Result Compile(const std::string& script, const std::map<std::string, std::string>& files = {});
    // Compiles and makes the blob the program's resources for this test.
    void Use(const std::string& script, const std::map<std::string, std::string>& files = {});
    // The message of a script that must fail to compile.
    std::string ErrorOf(const std::string& script, const std::map<std::string, std::string>& files = {});

    std::string dir;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;

private:
    std::vector<std::uint8_t> blob_;
    const unsigned char* saved_ = nullptr;
    std::size_t savedSize_ = 0;
};

}  // namespace restest
