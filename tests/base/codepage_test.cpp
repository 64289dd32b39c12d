// The process code page 850 and UTF-8.
#include "shell/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os2.h"

namespace {

using pm::cp::FromUtf8;
using pm::cp::ToUtf8;

// Checks the conversion of text between UTF-8 and single-byte code pages, first through the pm::cp
// functions and then through the Dos and Win calls that use them for OS/2 programs. The active
// code page is state shared by the whole process: the tests count on 850, so the one that switches
// to 852 goes back to 850 before it ends. Refused settings are checked first as return values and
// then, in a process of their own, as a message on standard error.
TEST(CodePage, DefaultIs850) {
    EXPECT_EQ(pm::cp::CodePage(), 850);
}

TEST(CodePage, ConvertsBothWays) {
    // A literal is split after a hex escape when the next letter is itself a hex digit: written
    // together, \x9f and e would be read as one longer escape.
    struct Case {
        const char* utf8;
        std::string cp850;
    } cases[] = {
        {"M\xc3\xbcller", "\x4d\x81\x6c\x6c\x65\x72"},
        {"Stra\xc3\x9f"
         "e",
         "Stra\xe1"
         "e"},
        {"\xc3\x84\xc3\x96\xc3\x9c", "\x8e\x99\x9a"},
        {"line\r\nnext\ttab", "line\r\nnext\ttab"},  // control characters pass
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // Starts as the opposite of the expected value, so the check below proves that FromUtf8
        // writes the flag and does not merely leave it alone.
        bool lossy = true;
        EXPECT_EQ(FromUtf8(c.utf8, &lossy), c.cp850);
        EXPECT_FALSE(lossy);
        EXPECT_EQ(ToUtf8(c.cp850), c.utf8);
    }
}

TEST(CodePage, LostCharactersBecomeStandInsOrAQuestionMark) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp850;
    } cases[] = {
        {"euro sign", "5 \xe2\x82\xac", "5 EUR"},
        {"L with stroke",
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         "L\xa2"
         "dz"},
        {"Cyrillic", "\xd0\xa9\xd1\x83\xd0\xba\xd0\xb8\xd0\xbd", "Shchukin"},
        {"CJK",
         "a\xe4\xb8\xad\xe6\x96\x87"
         "b",
         "a??b"},
        {"emoji", "x\xf0\x9f\x98\x80y", "x?y"},
        {"stray continuation",
         "a\x80"
         "b",
         "ab"},
        {"truncated sequence", "a\xc3", "a"},
        {"overlong slash",
         "a\xc0\xaf"
         "b",
         "ab"},
        {"surrogate",
         "a\xed\xa0\x80"
         "b",
         "ab"},
        {"bad byte before a good character", "\xff\xc3\xbc", "\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool lossy = false;
        EXPECT_EQ(FromUtf8(c.utf8, &lossy), c.cp850);
        EXPECT_TRUE(lossy);
    }
}

TEST(CodePage, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // The string starts with a NUL byte, so this round trip also shows that the conversion goes by
    // the string's length and does not stop at a zero.
    std::string utf8 = ToUtf8(all);
    bool lossy = true;
    EXPECT_EQ(FromUtf8(utf8, &lossy), all);
    EXPECT_FALSE(lossy);
    for (int b = 1; b < 256; ++b) {  // NUL ends a C string: not a character here
        SCOPED_TRACE(b);
        std::string one = ToUtf8(std::string(1, static_cast<char>(b)));
        unsigned char back = 0;
        ASSERT_TRUE(pm::cp::CharFromUtf8(one.c_str(), &back));
        EXPECT_EQ(back, b);
    }
}

TEST(CodePage, OneCharacter) {
    unsigned char out = 0;
    EXPECT_TRUE(pm::cp::CharFromUtf8("\xc3\xa9", &out));  // é
    EXPECT_EQ(out, 0x82);
    EXPECT_TRUE(pm::cp::CharFromUtf8("\xe2\x80\x99", &out));  // ’ has the one-byte equivalent '
    EXPECT_EQ(out, '\'');
    EXPECT_FALSE(pm::cp::CharFromUtf8("\xe2\x82\xac", &out));  // € needs three bytes
    EXPECT_TRUE(pm::cp::CharFromUtf8("\xc5\x82", &out));       // ł stands in as l
    EXPECT_EQ(out, 'l');
    EXPECT_FALSE(pm::cp::CharFromUtf8("\xe4\xb8\xad", &out));
    EXPECT_FALSE(pm::cp::CharFromUtf8("\x80", &out));
    EXPECT_FALSE(pm::cp::CharFromUtf8("", &out));
}

}  // namespace

namespace {

// A setting must be digits from its first character to its last. A sign, a leading blank or a
// trailing letter refuses the whole value, so "850x" draws a complaint although its digits name a
// usable page.
TEST(CodePage, SettingsThatAreNoSingleByteCodePageAreRefusedWithAReason) {
    struct Case {
        const char* setting;
        int codePage;
        const char* complaint;  // "" when accepted
    } cases[] = {
        {nullptr, 850, ""},
        {"", 850, ""},
        {"437", 437, ""},
        {"858", 858, ""},
        {"abc", 850, "PM_CODEPAGE=abc is not a code page number; using 850"},
        {"UTF-8", 850, "PM_CODEPAGE=UTF-8 is not a code page number; using 850"},
        {"850x", 850, "PM_CODEPAGE=850x is not a code page number; using 850"},
        {"-437", 850, "PM_CODEPAGE=-437 is not a code page number; using 850"},
        {" 437", 850, "PM_CODEPAGE= 437 is not a code page number; using 850"},
        {"99999", 850, "code page 99999 is not known; using 850"},
        {"932", 850,
         "code page 932 has characters of more than one byte, and text here is one byte a character; using "
         "850"},
        {"1200", 850, nullptr},  // UTF-16: unknown or multi-byte, never accepted
        {"1047", 850,
         "code page 1047 does not keep the ASCII characters at their places; using 850"},  // EBCDIC
        {"500", 850, "code page 500 does not keep the ASCII characters at their places; using 850"},
        {"1026", 850, "code page 1026 does not keep the ASCII characters at their places; using 850"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        std::string charset, complaint;
        EXPECT_EQ(pm::cp::ChooseCodePage(c.setting, &charset, &complaint), c.codePage);
        // A null complaint in the table accepts whatever wording comes back, as long as there is
        // one.
        if (c.complaint)
            EXPECT_EQ(complaint, c.complaint);
        else
            EXPECT_NE(complaint, "");
        // The character set is filled in for refused settings too, since the caller goes on with
        // 850.
        EXPECT_FALSE(charset.empty());
    }
}

TEST(CodePageDeathTest, ARefusedSettingIsSaidOnStandardError) {
    // The threadsafe style runs the test program anew for the child, so CodePage() meets the
    // variable before an earlier test in that process could have settled the code page. The
    // parent's environment stays as it was.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PM_CODEPAGE", "UTF-8", 1);
            std::exit(pm::cp::CodePage() == 850 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "quilpost: PM_CODEPAGE=UTF-8 is not a code page number; using 850");
}

}  // namespace

namespace {

TEST(CodePage, TheProcessCodePageChangesOnlyToAUsableOne) {
    ASSERT_EQ(DosSetProcessCp(852), NO_ERROR);
    ULONG cp[1] = {0}, got = 0;
    EXPECT_EQ(DosQueryCp(sizeof cp, cp, &got), NO_ERROR);
    EXPECT_EQ(cp[0], 852u);
    EXPECT_EQ(ToUtf8("\x9d\xa2\x64\xab"), "\xc5\x81\xc3\xb3\x64\xc5\xba");  // Łódź
    // A refused value must leave 852 in force, not drop back to 850. Zero is refused here,
    // although the translation calls below take it to mean the process code page.
    for (ULONG refused : {0UL, 932UL, 99999UL, 1200UL}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(DosSetProcessCp(refused), ERROR_INVALID_CODE_PAGE);
        EXPECT_EQ(pm::cp::CodePage(), 852);
    }
    // The table in the next test has a row with target 0 that expects the 850 byte 0x81 for ü, so
    // the page must be put back.
    ASSERT_EQ(DosSetProcessCp(850), NO_ERROR);
    EXPECT_EQ(ToUtf8("\x9d"), "\xc3\x98");  // Ø in 850
}

TEST(CodePage, TranslatingBetweenCodePagesKeepsLengthAndSaysWhatWasLost) {
    struct Case {
        ULONG from, to;
        std::string in, out;
        BOOL whole;
    } cases[] = {
        {852, 1250, "\x9d\xa2\x64\xab", "\xa3\xf3\x64\x9f", TRUE},  // Łódź
        {852, 850, "\x9d\xa2\x64\xab", "L\xa2\x64z", FALSE},
        {1251, 866, "\xcc\xee\xf1\xea\xe2\xe0", "\x8c\xae\xe1\xaa\xa2\xa0", TRUE},  // Москва
        {1251, 850, "\xd9", "?", FALSE},  // Щ has no one-letter stand-in
        {850, 850, "M\x81ller", "M\x81ller", TRUE},
        {0, 852, "abc", "abc", TRUE},
        {850, 99999, "abc", "", FALSE},
        // UTF-8 as the clipboard converts it, stand-ins of several letters included.
        {CP_UTF8, 0, "M\xc3\xbcller", "M\x81ller", TRUE},
        {CP_UTF8, 850, "5 \xe2\x82\xac", "5 EUR", FALSE},
        {850, CP_UTF8, "M\x81ller", "M\xc3\xbcller", TRUE},
        {CP_UTF8, 852, "abc", "", FALSE},  // only the process code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        char out[32];
        EXPECT_EQ(WinCpTranslateString(0, c.from, c.in.c_str(), c.to, sizeof out, out), c.whole);
        EXPECT_EQ(std::string(out), c.out);
    }
    // Three bytes hold two characters and the terminating NUL. Text cut for lack of room still
    // returns TRUE, so the result does not tell a caller about the cut.
    char small[3];
    EXPECT_TRUE(WinCpTranslateString(0, 850, "abcdef", 852, sizeof small, small));
    EXPECT_EQ(std::string(small), "ab");
    EXPECT_EQ(WinCpTranslateChar(0, 852, 0x9d, 1250), 0xa3);
}

}  // namespace
