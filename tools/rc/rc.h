// The resource compiler: an OS/2-style resource script in, the program's
// resource blob (platform/res/resformat.h) out.
//
// lexer.cpp      characters -> tokens
// preprocess.cpp #include, #define, #if...; macro expansion
// parser.cpp     tokens -> the structures below
// images.cpp     picture files (.pix) -> images
// writer.cpp     structures -> binary resources -> blob -> C++ source
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rc {

struct Location {
    std::shared_ptr<const std::string> file;
    int line = 0;
    std::string Text() const;  // "file:line"
};

// A mistake in the script; reported as "file:line: message".
struct Error {
    Location where;
    std::string message;
    std::string Text() const;
};
[[noreturn]] void Fail(const Location& where, const std::string& message);

// ---- Tokens ----
enum class Tok { Ident, Number, String, Punct, Directive, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, punctuation, directive line, or the string's bytes
    std::int64_t value = 0;
    Location where;
    std::string fault;  // why this token cannot be used (reported only if the parser takes it)
};

// All tokens of a text. Preprocessor lines come as one Directive token each
// (continuations joined, comments removed, the "#" dropped).
std::vector<Token> Tokenize(const std::string& text, std::shared_ptr<const std::string> file);

// ---- Preprocessor ----
struct Options {
    std::vector<std::string> includeDirs;
    std::vector<std::pair<std::string, std::string>> defines;  // name, value
};

// The script's tokens after preprocessing: directives done, macros expanded.
// Files named *.h only contribute their directives, as with C headers.
std::vector<Token> Preprocess(const std::string& path, const Options& options);

// ---- Expressions (parser.cpp; used by #if too) ----
// An integer expression at tokens[*pos]: | ^ & << >> + - * / % ~ ! unary -,
// comparisons, parentheses, and casts such as (PSZ)(ULONG) that are ignored.
std::int64_t EvaluateExpression(const std::vector<Token>& tokens, std::size_t* pos);

// ---- Structures ----
struct Image {
    int cx = 0, cy = 0, bitCount = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> pixels;    // top row first
    std::vector<std::uint8_t> mask;      // 1 opaque, 0 transparent
    bool transparent = false;            // some pixel is transparent
};
std::vector<Image> ReadImages(const std::string& path, const Location& where);

struct DialogItem {
    Location where;
    bool builtinClass = true;
    std::uint16_t wcClass = 0;  // low half of WC_ value
    std::string className;      // program class
    std::string text;           // bytes, may start with 0xff for a resource id
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> ctlData;     // empty: none
    std::vector<std::uint8_t> presParams;  // the PARAMs, without the leading cb; empty: none
    std::vector<DialogItem> children;
};

struct MenuItem {
    std::uint16_t style = 0, attribute = 0, id = 0;
    std::string text;
    std::vector<MenuItem> submenu;
};

struct Accel {
    std::uint16_t fs = 0, key = 0, cmd = 0;
};

struct Resource {
    std::uint16_t type = 0, id = 0;
    Location where;
    std::vector<std::uint8_t> data;
};

// Everything a script defines, already in binary form per resource.
struct Script {
    std::vector<Resource> resources;
    std::map<std::uint16_t, std::pair<std::string, Location>> strings;  // by string id
};

// Files named by the script (pictures) are looked up beside the file that
// names them, then in the include directories.
Script Parse(const std::vector<Token>& tokens, const Options& options);

// ---- Writer ----
std::vector<std::uint8_t> EncodeDialog(const std::vector<DialogItem>& items, const Location& where);
std::vector<std::uint8_t> EncodeMenu(const std::vector<MenuItem>& items, const Location& where);
std::vector<std::uint8_t> EncodeAccelTable(const std::vector<Accel>& entries);
std::vector<std::uint8_t> EncodeImages(const std::vector<Image>& images, bool pointer);
// String bundles of the script's strings added to its resources, then the blob.
std::vector<std::uint8_t> BuildBlob(Script script);
std::string BlobToCpp(const std::vector<std::uint8_t>& blob, const std::string& scriptName);

// ---- The whole compiler ----
struct Result {
    bool ok = false;
    std::vector<std::uint8_t> blob;
    std::string error;  // "file:line: message" when !ok
};
Result CompileFile(const std::string& path, const Options& options);

}  // namespace rc
