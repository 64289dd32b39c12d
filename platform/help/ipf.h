// A help library: panels read from the tag text of the help compiler's
// source. Text in a Library is in the process code page, like every text of
// the platform; the file states its own encoding and is converted as read.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pm::help {

// Highlighting of a run of text (:hp1. ... :hp9.), plus a link's target.
enum Emphasis : unsigned {
    kPlain = 0,
    kItalic = 1,
    kBold = 2,
    kUnderline = 4,
    kBlue = 8,
    kRed = 16,
    kPink = 32,
};

// Panels of the help window itself have numbers of zero and below.
constexpr int kNoLink = -1000000;

struct Span {
    std::string text;
    unsigned emphasis = kPlain;
    int link = kNoLink;  // the panel the run links to
};

enum class BlockKind {
    Paragraph,
    ListItem,     // marker: "\xe2\x80\xa2" (UTF-8), "1." ..., or "" for a simple list
    Term,         // :dt. of a definition list
    Definition,   // :dd.
    ColumnHeads,  // :dthd./:ddhd. heads of a definition list
    Note,         // :note. (marker "Note:") and the paragraphs of :nt.
    Lines,        // :lines.: line ends kept
    Example,      // :xmp.: line ends and blanks kept, a fixed-pitch font
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int depth = 0;          // nesting of lists and notes
    bool compact = false;   // no space above (a compact list's items)
    bool breakAll = false;  // a definition that starts on a line of its own
    int termWidth = 0;      // characters set aside for a term (:dl tsize=)
    std::string marker;     // UTF-8, drawn in the margin
    std::vector<Span> spans;
    int line = 0;

    std::string Text() const;
};

struct Panel {
    int level = 1;
    int res = 0;
    std::string title;
    std::vector<Block> blocks;
    int line = 0;
};

struct IndexEntry {
    std::string text;    // the entry as listed
    std::string parent;  // for a second-level entry: its first-level entry
    int panel = 0;
};

struct Library {
    std::string title;
    std::vector<Panel> panels;
    std::vector<IndexEntry> index;

    const Panel* Find(int res) const;
};

// Parses tag text. On success *lib holds every panel in file order and the
// index sorted alphabetically; on failure *error is "file:line: message"
// for the first fault found and *lib is left empty.
bool ParseLibrary(const std::string& bytes, const std::string& fileName, Library* lib, std::string* error);

// The help manager's own panels (using help, keys of the help window), in
// the same tag language.
const char* BuiltinLibraryText();

}  // namespace pm::help
