// The help library reader: what each tag makes of a panel, the errors of
// malformed text (file:line: message, never a crash) and the encodings.
#include "help/ipf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pm::help;

namespace {

std::string Doc(const std::string& body) {
    return ".codepage UTF-8\n:userdoc.\n" + body + "\n:euserdoc.\n";
}

// For text that must parse. A failure is recorded with the reader's message, but the library is
// still returned, so callers check the panel count before indexing.
Library Parse(const std::string& text) {
    Library lib;
    std::string error;
    EXPECT_TRUE(ParseLibrary(text, "t.ipf", &lib, &error)) << error;
    return lib;
}

// For text that must be refused. It also checks that a failed read hands back no panels, even when
// the fault comes after some complete ones.
std::string Error(const std::string& text) {
    Library lib;
    std::string error;
    EXPECT_FALSE(ParseLibrary(text, "t.ipf", &lib, &error)) << text;
    EXPECT_TRUE(lib.panels.empty());
    return error;
}

// A block in brief: kind letter, depth, marker, then its text with
// highlighted runs as {text}N and links as [text]->res.
std::string Describe(const Block& b) {
    // Indexed by the numeric value of the block kind, so the letters must stay in the order of
    // that enumeration. A new kind needs its letter here, or the index runs past the eight
    // letters.
    const char* kinds = "PLTDHNXE";
    std::string out(1, kinds[static_cast<int>(b.kind)]);
    out += std::to_string(b.depth);
    if (b.compact) out += "c";
    if (!b.marker.empty()) out += "(" + b.marker + ")";
    out += " ";
    for (const Span& s : b.spans) {
        // The link test comes first, so a span that is both linked and highlighted shows only as a
        // link. A case cannot check emphasis inside a link through this text.
        if (s.link != kNoLink)
            out += "[" + s.text + "]->" + std::to_string(s.link);
        else if (s.emphasis)
            out += "{" + s.text + "}" + std::to_string(s.emphasis);
        else
            out += s.text;
    }
    return out;
}

std::vector<std::string> Blocks(const Panel& p) {
    std::vector<std::string> out;
    for (const Block& b : p.blocks) out.push_back(Describe(b));
    return out;
}

// The name becomes the last part of the gtest test name, so it must be unique in the list and use
// only letters and digits.
struct TagCase {
    const char* name;
    const char* body;  // the text after ":h1 res=1.Panel"
    std::vector<std::string> blocks;
};

// Markers are expected as exactly these three bytes, whatever the conversion of the panel text
// does.
const std::string kBullet = "\xe2\x80\xa2";

class TagCases : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagCases, MakeTheseBlocks) {
    const TagCase& c = GetParam();
    // The second panel closes the body under test and gives links a target. Since it comes after
    // the body, the link case also shows that a link may point forward to a panel not yet read.
    Library lib = Parse(Doc(std::string(":h1 res=1.Panel\n") + c.body + "\n:h1 res=2.Other\n:p.x"));
    // Must be fatal, as the lines below index the first panel.
    ASSERT_EQ(lib.panels.size(), 2u);
    EXPECT_EQ(lib.panels[0].title, "Panel");
    EXPECT_EQ(Blocks(lib.panels[0]), c.blocks);
}

// Expected blocks use the notation of Describe. In the nested list, "a" is L1 with a bullet, the
// inner items are L2 with 1. and 2., and "b" is L1 again because :eol. returned to the outer list.
// In the compact list only the second item carries the c. Line ends join words with one blank in
// paragraphs but survive in :lines. and :xmp., and .br puts a line end into a paragraph.
INSTANTIATE_TEST_SUITE_P(
    Reader, TagCases,
    ::testing::Values(
        TagCase{"WordsJoinAcrossLines", ":p.one\n  two   three\nfour", {"P0 one two three four"}},
        TagCase{"TextWithoutPIsAParagraph", "plain words\n:p.next", {"P0 plain words", "P0 next"}},
        TagCase{"Symbols",
                ":p.a&amp.b &colon. &period.&comma.&semi.&apos.&lpar.&rpar.&slash.&lt.&gt.&eq.",
                {"P0 a&b : .,;'()/<>="}},
        TagCase{"LoneAmpersandIsText", ":p.Q & A", {"P0 Q & A"}},
        TagCase{"Highlights", ":p.a :hp1.i:ehp1. :hp2.b:ehp2. :hp5.u:ehp5.", {"P0 a {i}1 {b}2 {u}4"}},
        TagCase{"LinkKeepsBlankOutside",
                ":p.see :link reftype=hd res=2.other panel:elink. now",
                {"P0 see [other panel]->2 now"}},
        TagCase{"UnorderedList",
                ":ul.\n:li.one\n:li.two\n:eul.",
                {"L1(" + kBullet + ") one", "L1(" + kBullet + ") two"}},
        TagCase{"CompactListFirstItemKeepsItsSpace",
                ":ul compact.\n:li.one\n:li.two\n:eul.",
                {"L1(" + kBullet + ") one", "L1c(" + kBullet + ") two"}},
        TagCase{"OrderedNestedInUnordered",
                ":ul.:li.a\n:ol.:li.x:li.y:eol.\n:li.b:eul.",
                {"L1(" + kBullet + ") a", "L2(1.) x", "L2(2.) y", "L1(" + kBullet + ") b"}},
        TagCase{"SimpleListHasNoMarker", ":sl.:li.a:esl.", {"L1 a"}},
        TagCase{"DefinitionList",
                ":dl tsize=8.\n:dthd.Key\n:ddhd.Action\n:dt.F1\n:dd.Help\n:edl.",
                {"H1 Key", "H1 Action", "T1 F1", "D1 Help"}},
        TagCase{"Notes",
                ":note.Mind this.\n:nt.Also\nthis.:ent.",
                {"N0(Note:) Mind this.", "N1(Note:) Also this."}},
        TagCase{
            "LinesKeepLineEnds", ":lines.\nJohn Smith\n1 Main St\n:elines.", {"X0 John Smith\n1 Main St"}},
        TagCase{"ExampleKeepsBlanks", ":xmp.\n  aaa  bbb\n:exmp.", {"E0   aaa  bbb"}},
        TagCase{"ControlLines", ".* a comment\n:p.one\n.br\ntwo", {"P0 one\ntwo"}},
        TagCase{"EmptyParagraphDropped", ":p.\n:p.words", {"P0 words"}}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

// The error is the whole expected message, file name and line number included. Rewording a message
// in the reader or adding a line to the text breaks the case.
struct BadCase {
    const char* name;
    const char* text;
    const char* error;
};

class BadText : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadText, IsRefusedWithItsLine) {
    EXPECT_EQ(Error(GetParam().text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, BadText,
    ::testing::Values(
        BadCase{"Empty", "", "t.ipf:1: the library has no :userdoc."},
        BadCase{"NoEnd", ":userdoc.\n:h1 res=1.A\n:p.x\n", "t.ipf:4: the library ends without :euserdoc."},
        BadCase{"TextBeforeHeading", ":userdoc.\nwords\n:euserdoc.",
                "t.ipf:2: text outside a panel: a heading (:h1 res=N.) must come first"},
        BadCase{"UnknownTag", ":userdoc.\n:h1 res=1.A\n:p.x\n:foo.\n:euserdoc.",
                "t.ipf:4: unknown tag :foo."},
        BadCase{"UnknownSymbol", ":userdoc.\n:h1 res=1.A\n:p.x &nope.\n:euserdoc.",
                "t.ipf:3: unknown symbol &nope."},
        BadCase{"UnclosedTag", ":userdoc.\n:h1 res=1.A\n:p.x :hp2",
                "t.ipf:3: tag :hp2 has no closing period"},
        BadCase{"HeadingWithoutRes", ":userdoc.\n:h1.A\n:euserdoc.",
                "t.ipf:2: :h1. needs res=N, the panel's number"},
        BadCase{"BadRes", ":userdoc.\n:h2 res=99999999.A\n:euserdoc.",
                "t.ipf:2: res=99999999 is not a panel number (1 to 65535)"},
        BadCase{"DuplicateRes", ":userdoc.\n:h1 res=5.A\n:h1 res=5.B\n:euserdoc.",
                "t.ipf:3: panel 5 is defined twice (first at line 2)"},
        BadCase{"NoTitle", ":userdoc.\n:h1 res=5.\n:euserdoc.", "t.ipf:2: panel 5 has no heading text"},
        BadCase{"MismatchedList", ":userdoc.\n:h1 res=1.A\n:ul.\n:li.a\n:eol.\n:euserdoc.",
                "t.ipf:5: :eol. closes :ul. of line 3"},
        BadCase{"ListLeftOpen", ":userdoc.\n:h1 res=1.A\n:ol.\n:li.a\n:h1 res=2.B\n:euserdoc.",
                "t.ipf:3: :ol. is not closed"},
        BadCase{"ItemOutsideList", ":userdoc.\n:h1 res=1.A\n:li.a\n:euserdoc.",
                "t.ipf:3: :li. outside :ul., :ol. or :sl."},
        BadCase{"HighlightLeftOpen", ":userdoc.\n:h1 res=1.A\n:p.:hp2.x\n:euserdoc.",
                "t.ipf:3: :hp2. is not closed by :ehp2."},
        BadCase{"WrongHighlightEnd", ":userdoc.\n:h1 res=1.A\n:p.:hp2.x:ehp1.\n:euserdoc.",
                "t.ipf:3: :ehp1. closes :hp2. of line 3"},
        BadCase{"LinkToMissingPanel",
                ":userdoc.\n:h1 res=1.A\n:p.\n:link reftype=hd res=7.x:elink.\n:euserdoc.",
                "t.ipf:4: link to panel 7, which the library does not have"},
        BadCase{"LinkWithoutRes", ":userdoc.\n:h1 res=1.A\n:p.:link reftype=hd.x:elink.\n:euserdoc.",
                "t.ipf:3: :link. needs res=N, the panel it leads to"},
        BadCase{"NestedLink",
                ":userdoc.\n:h1 res=1.A\n:p.:link reftype=hd res=1.x\n:link reftype=hd "
                "res=1.y:elink.\n:euserdoc.",
                "t.ipf:4: :link. inside the :link. of line 3"},
        BadCase{"SecondLevelWithoutFirst", ":userdoc.\n:h1 res=1.A\n:i2 refid=zz.thing\n:euserdoc.",
                "t.ipf:3: :i2 refid=zz. names no :i1 id="},
        BadCase{"UnknownControlWord", ":userdoc.\n.im other.ipf\n:euserdoc.",
                "t.ipf:2: unknown control word \".im\""},
        BadCase{"CodepageTooLate", ":userdoc.\n.codepage UTF-8\n:euserdoc.",
                "t.ipf:2: .codepage must come before :userdoc."},
        BadCase{"TextAfterEnd", ":userdoc.\n:h1 res=1.A\n:euserdoc.\nmore", "t.ipf:4: text after :euserdoc."},
        BadCase{"UnclosedExample", ":userdoc.\n:h1 res=1.A\n:xmp.\nx\n:euserdoc.",
                "t.ipf:3: :xmp. is not closed by :exmp."},
        BadCase{"BadUtf8", ".codepage UTF-8\n:userdoc.\n:h1 res=1.A\n:p.\xff\n:euserdoc.",
                "t.ipf:4: the text is not valid UTF-8"},
        BadCase{"UnknownEncoding", ".codepage KLINGON-1\n:userdoc.\n:euserdoc.",
                "t.ipf:1: unknown encoding \"KLINGON-1\""}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(Reader, RefusesANulByte) {
    // The length is passed explicitly because the constructor that takes only a pointer would stop
    // at the NUL, and the reader would never see it.
    std::string text(":userdoc.\n:h1 res=1.A\n:p.a\0b\n:euserdoc.\n", 37);
    EXPECT_EQ(Error(text), "t.ipf:3: the text holds a NUL byte");
}

// One library exercises the title, three heading levels, lookup by panel number and the index,
// whose entries come from two different panels.
TEST(Reader, HeadingsIndexAndTitle) {
    Library lib =
        Parse(Doc(":title.My help\n"
                  ":h1 res=10.Zebra crossing\n:i1 id=z.Zebra\n:p.x\n"
                  ":h2 res=20.Apples &amp. pears\n:i1.apple\n:i2 refid=z.stripes\n:p.y\n"
                  ":h3 res=30.Third\n:p.z"));
    EXPECT_EQ(lib.title, "My help");
    ASSERT_EQ(lib.panels.size(), 3u);
    EXPECT_EQ(lib.panels[1].level, 2);
    // Symbols are replaced in heading text as well as in paragraphs.
    EXPECT_EQ(lib.panels[1].title, "Apples & pears");
    EXPECT_EQ(lib.panels[2].level, 3);
    // Fatal, since the next line dereferences the result. Find returns null for a number no panel
    // has, as 31 shows.
    ASSERT_NE(lib.Find(30), nullptr);
    EXPECT_EQ(lib.Find(30)->title, "Third");
    EXPECT_EQ(lib.Find(31), nullptr);
    // Sorted without regard to case; a second-level entry follows its first.
    ASSERT_EQ(lib.index.size(), 3u);
    // A plain byte comparison would put "Zebra" before "apple", since capitals sort lower in
    // ASCII.
    EXPECT_EQ(lib.index[0].text, "apple");
    EXPECT_EQ(lib.index[0].panel, 20);
    EXPECT_EQ(lib.index[1].text, "Zebra");
    // On its own "stripes" would sort before "Zebra". It comes last because it is placed under its
    // parent.
    EXPECT_EQ(lib.index[2].text, "stripes");
    EXPECT_EQ(lib.index[2].parent, "Zebra");
    // An entry leads to the panel in which its tag stands. The :i2. is in panel 20, although the
    // :i1. it refers to is in panel 10.
    EXPECT_EQ(lib.index[2].panel, 20);
}

// The library's text is converted from the encoding it declares to the
// process code page (850 here): u-umlaut is 0x81 in 850.
TEST(Reader, ConvertsTheDeclaredEncodingToTheProcessCodePage) {
    // The same words in three encodings, which must all end as the same 850 bytes: u-umlaut is C3
    // BC in UTF-8, FC in ISO-8859-1 and already 81 in 850. The literals are split before the "e"
    // because a hex escape takes every hex digit that follows, and "e" is one.
    struct {
        std::string text;
    } cases[] = {
        {".codepage UTF-8\n:userdoc.\n:h1 res=1.M\xc3\xbcller\n:p.Gr\xc3\xbc\xc3\x9f"
         "e\n:euserdoc.\n"},
        {".codepage ISO-8859-1\n:userdoc.\n:h1 res=1.M\xfcller\n:p.Gr\xfc\xdf"
         "e\n:euserdoc.\n"},
        {".codepage 850\n:userdoc.\n:h1 res=1.M\x81ller\n:p.Gr\x81\xe1"
         "e\n:euserdoc.\n"},
    };
    for (const auto& c : cases) {
        Library lib = Parse(c.text);
        ASSERT_EQ(lib.panels.size(), 1u);
        EXPECT_EQ(lib.panels[0].title, "M\x81ller");
        EXPECT_EQ(lib.panels[0].blocks[0].Text(),
                  "Gr\x81\xe1"
                  "e");
    }
}

TEST(Reader, BuiltinPanelsParse) {
    // Passed without Doc, so the built-in text must be a complete library with its own :userdoc.
    // and :euserdoc. tags. Parse itself reports a failure to read it.
    Library lib = Parse(BuiltinLibraryText());
    EXPECT_NE(lib.Find(1), nullptr);
    EXPECT_NE(lib.Find(2), nullptr);
}

// Every prefix of a well-formed library is either read or refused with a
// message of the form file:line: message; none crashes.
TEST(Reader, EveryPrefixOfALibraryIsReadOrRefused) {
    // The body mixes highlights, a link, both kinds of list, index entries and an example, so the
    // cuts fall inside tags, attributes and open constructs as well as between them.
    std::string text =
        Doc(":h1 res=1.A\n:p.x :hp2.y:ehp2. :link reftype=hd res=2.z:elink.\n:ul compact.\n:li.a\n"
            ":eul.\n:dl.\n:dt.t\n:dd.d\n:edl.\n:h2 res=2.B\n:i1 id=b.bee\n:i2 refid=b.sting\n"
            ":xmp.\n q\n:exmp.\n");
    // Runs from the empty text to the text without its last newline. The full text is not among
    // the prefixes.
    for (std::size_t n = 0; n < text.size(); ++n) {
        // Fresh objects each round, so neither panels nor a message from one prefix can affect the
        // checks on the next.
        Library lib;
        std::string error;
        if (ParseLibrary(text.substr(0, n), "t.ipf", &lib, &error)) continue;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the file name.
        EXPECT_EQ(error.rfind("t.ipf:", 0), 0u) << error;
        // "t.ipf:" is 6 characters long, so the search starts at the line number and finds the
        // colon and blank after it. In "t.ipf:4: text" that is position 7.
        EXPECT_NE(error.find(": ", 6), std::string::npos) << error;
    }
}

}  // namespace
