/*
 * Rebuilds a TrueType font with a small set of glyphs and writes it out as PostScript text.
 * ReadTables splits the file into tables, CharMap turns the code page's characters into glyph
 * numbers, and Glyphs finds the outlines and the parts that composites refer to. MakeType42 drives
 * these steps: the set of kept glyphs has to be complete before they are renumbered, and the new
 * numbers have to exist before composites, metrics and offsets are rewritten. The new tables are
 * then joined into one font file and cut into hexadecimal strings. FindEmbedFont stands apart and
 * supplies the path of a font to read.
 */
#include "type42.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "programs.h"

namespace qt {
namespace {

// TrueType numbers are big-endian: the bytes 01 F4 give 500. The casts keep a byte above 7F from
// being sign-extended. Nothing is checked here, so at + 1 must lie inside d.
uint16_t U16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(d[at]) << 8 |
                                 static_cast<unsigned char>(d[at + 1]));
}
// The same two bytes as a signed number: FFFF gives -1.
int16_t S16(const std::string& d, size_t at) {
    return static_cast<int16_t>(U16(d, at));
}
uint32_t U32(const std::string& d, size_t at) {
    return static_cast<uint32_t>(U16(d, at)) << 16 | U16(d, at + 2);
}
void Put16(std::string* d, uint16_t v) {
    d->push_back(static_cast<char>(v >> 8));
    d->push_back(static_cast<char>(v & 0xFF));
}
void Put32(std::string* d, uint32_t v) {
    Put16(d, static_cast<uint16_t>(v >> 16));
    Put16(d, static_cast<uint16_t>(v & 0xFFFF));
}
// Overwrites two bytes and leaves the length alone, so offsets into the string stay valid.
void Set16(std::string* d, size_t at, uint16_t v) {
    (*d)[at] = static_cast<char>(v >> 8);
    (*d)[at + 1] = static_cast<char>(v & 0xFF);
}

struct Font {
    std::map<std::string, std::string> tables;  // by tag, each checked to lie inside the file
};

// Copies the tables out of the file and makes sure that the ones needed later are there. The
// reasons begin with a verb, to follow the font's name.
bool ReadTables(const std::string& d, Font* f, std::string* error) {
    if (d.size() < 12 || (U32(d, 0) != 0x00010000 && U32(d, 0) != 0x74727565)) {
        *error = "is no TrueType font (an OpenType font with PostScript outlines cannot be embedded here)";
        return false;
    }
    uint16_t count = U16(d, 4);
    // The directory is 12 bytes and 16 for each table: 17 tables need 284 bytes.
    if (d.size() < 12 + 16u * count) {
        *error = "is cut short";
        return false;
    }
    for (uint16_t i = 0; i < count; i++) {
        size_t rec = 12 + 16u * i;
        uint32_t offset = U32(d, rec + 8), length = U32(d, rec + 12);
        // Written as a subtraction because offset + length could wrap around in 32 bits. The first
        // test keeps the subtraction from going below zero.
        if (offset > d.size() || length > d.size() - offset) {
            *error = "has a table outside the file";
            return false;
        }
        f->tables[d.substr(rec, 4)] = d.substr(offset, length);
    }
    for (const char* tag : {"head", "hhea", "hmtx", "loca", "glyf", "maxp", "cmap"}) {
        if (!f->tables.count(tag)) {
            *error = std::string("has no ") + tag + " table";
            return false;
        }
    }
    // These lengths cover the fixed positions read later, such as byte 50 of head and byte 34 of
    // hhea, which are not checked again there.
    if (f->tables["head"].size() < 54 || f->tables["hhea"].size() < 36 || f->tables["maxp"].size() < 6) {
        *error = "has a table cut short";
        return false;
    }
    return true;
}

// The glyph of a character through the Unicode cmap (format 4); 0 when none.
class CharMap {
public:
    // Keeps a reference, so the table must outlive this object. If several subtables qualify, the
    // last one is used. An offset of 0 can stand for none because the table's own header lies
    // there.
    explicit CharMap(const std::string& cmap) : cmap_(cmap) {
        if (cmap.size() < 4) return;
        uint16_t n = U16(cmap, 2);
        for (uint16_t i = 0; i < n && 4 + 8u * i + 8 <= cmap.size(); i++) {
            uint16_t platform = U16(cmap, 4 + 8 * i), encoding = U16(cmap, 6 + 8 * i);
            uint32_t offset = U32(cmap, 8 + 8 * i);
            bool unicode = (platform == 3 && encoding == 1) || platform == 0;
            if (unicode && offset + 14 <= cmap.size() && U16(cmap, offset) == 4) sub_ = offset;
        }
    }
    uint16_t Glyph(char32_t c) const {
        if (sub_ == 0 || c > 0xFFFF) return 0;
        size_t segX2 = U16(cmap_, sub_ + 6);
        // Four parallel arrays of segX2 bytes each, with two bytes of padding after the first.
        size_t ends = sub_ + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
        if (ranges + segX2 > cmap_.size()) return 0;
        for (size_t s = 0; s < segX2; s += 2) {
            // Segments are sorted by their last character, so the first one that ends at or after
            // c is the only one that can hold it.
            if (c > U16(cmap_, ends + s)) continue;
            uint16_t start = U16(cmap_, starts + s);
            if (c < start) return 0;
            uint16_t range = U16(cmap_, ranges + s);
            // The sum is meant to wrap at 65536: character 0x41 with delta 0xFFE3 gives 0x10024,
            // cut to glyph 0x24.
            if (range == 0) return static_cast<uint16_t>(c + U16(cmap_, deltas + s));
            // The range counts from its own position in the table: with range 8 and c two past
            // start, the glyph is 12 bytes after the range entry.
            size_t at = ranges + s + range + 2 * (c - start);
            if (at + 2 > cmap_.size()) return 0;
            uint16_t g = U16(cmap_, at);
            return g == 0 ? 0 : static_cast<uint16_t>(g + U16(cmap_, deltas + s));
        }
        return 0;
    }

private:
    const std::string& cmap_;
    size_t sub_ = 0;
};

struct Glyphs {
    const std::string& glyf;
    std::vector<uint32_t> offsets;  // numGlyphs + 1

    // A glyph runs from its own offset to the next one: with offsets 0, 120, 120, 300, glyph 1 is
    // empty, as a space is, and glyph 2 has 180 bytes. Numbers or offsets out of range also give
    // empty data.
    std::string Data(uint16_t g) const {
        if (g + 1u >= offsets.size() || offsets[g] > offsets[g + 1] || offsets[g + 1] > glyf.size())
            return {};
        return glyf.substr(offsets[g], offsets[g + 1] - offsets[g]);
    }
    // Calls f with the offset of each component's glyph index in a composite glyph.
    template <typename F>
    static void Components(const std::string& data, F f) {
        // A negative contour count marks a composite; simple glyphs have no components to visit.
        if (data.size() < 10 || S16(data, 0) >= 0) return;
        size_t at = 10;
        for (;;) {
            if (at + 4 > data.size()) return;
            uint16_t flags = U16(data, at);
            f(at + 2);
            // Skips the flags, the glyph index and the two arguments, which are words or bytes;
            // the optional scale follows, of 2, 4 or 8 bytes. Flags 0x0021 mean word arguments and
            // a further component, so the step is 8 bytes.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020)) return;
        }
    }
};

// A glyph without its hinting instructions, which a printer's resolution
// does without: they are most of a hinted font's glyph data.
std::string WithoutInstructions(std::string data) {
    if (data.size() < 10) return data;
    int16_t contours = S16(data, 0);
    if (contours >= 0) {
        // The instruction length follows the contours' end points: with 2 contours it is at byte
        // 14. It has to stay in the glyph, set to 0, after the instructions are removed.
        size_t at = 10 + 2u * static_cast<size_t>(contours);
        if (at + 2 > data.size()) return data;
        size_t length = U16(data, at);
        if (at + 2 + length > data.size()) return data;
        data.erase(at + 2, length);
        Set16(&data, at, 0);
        return data;
    }
    size_t at = 10;
    for (;;) {
        if (at + 4 > data.size()) return data;
        uint16_t flags = U16(data, at);
        size_t next = at + 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            next += 2;
        else if (flags & 0x0040)
            next += 4;
        else if (flags & 0x0080)
            next += 8;
        // A composite's instructions come after its last component, so the data is cut there and
        // the flag announcing them cleared. The min keeps resize from lengthening a glyph that
        // ends early.
        if (!(flags & 0x0020)) {
            if (flags & 0x0100) {
                Set16(&data, at, static_cast<uint16_t>(flags & ~0x0100));
                data.resize(std::min(next, data.size()));
            }
            return data;
        }
        at = next;
    }
}

// Reads either form of loca; the short one stores half of each offset, so an entry of 60 means
// byte 120. A table that is too short gives fewer entries, which the caller detects by counting.
std::vector<uint32_t> LocaOffsets(const Font& f, uint16_t numGlyphs) {
    const std::string& loca = f.tables.at("loca");
    bool longForm = S16(f.tables.at("head"), 50) == 1;
    std::vector<uint32_t> offsets;
    for (uint32_t g = 0; g <= numGlyphs; g++) {
        size_t at = g * (longForm ? 4 : 2);
        if (at + (longForm ? 4 : 2) > loca.size()) break;
        offsets.push_back(longForm ? U32(loca, at) : 2u * U16(loca, at));
    }
    return offsets;
}

// Breaks the line after 36 bytes, or 72 digits; PostScript ignores white space inside a
// hexadecimal string.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";  // upper case: no "aaa" marker can arise
    std::string s = "<";
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i % 36 == 0) s += "\n";
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s + "\n>";
}

// The sum of the table's 32-bit words, wrapping on overflow. A table of 5 bytes is padded with 3
// zeros first, and one of 8 with none.
uint32_t CheckSum(const std::string& t) {
    std::string p = t + std::string((4 - t.size() % 4) % 4, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < p.size(); i += 4) sum += U32(p, i);
    return sum;
}

}  // namespace

bool FindEmbedFont(std::string* path, std::string* error) {
    std::string fcMatch = FindProgram("fc-match");
    if (fcMatch.empty()) {
        *error = "fc-match (fontconfig) is not installed: name the font with --embed-font FILE";
        return false;
    }
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
        std::string out;
        if (RunProgram({fcMatch, "-f", "%{family}\n%{file}", std::string(family) + ":fontformat=TrueType"},
                       10, &out) != 0)
            continue;
        size_t lf = out.find('\n');
        // fc-match answers with the nearest font when the family is not installed, so the name it
        // returned is checked before the path is taken.
        if (lf == std::string::npos || out.substr(0, lf).find(family) == std::string::npos) continue;
        *path = out.substr(lf + 1);
        return true;
    }
    *error = "no Liberation Sans or DejaVu Sans is installed: name a TrueType font with --embed-font FILE";
    return false;
}

// *out is written at the very end, so a failure leaves it as it was.
bool MakeType42(const std::string& ttf, const CodePage& cp, const std::string& fontName, Type42* out,
                std::string* error) {
    Font f;
    if (!ReadTables(ttf, &f, error)) return false;
    const std::string& head = f.tables["head"];
    uint16_t numGlyphs = U16(f.tables["maxp"], 4);
    uint16_t metrics = U16(f.tables["hhea"], 34);
    const std::string& hmtx = f.tables["hmtx"];
    // The zero test also protects metrics - 1 below.
    if (metrics == 0 || hmtx.size() < 4u * metrics) {
        *error = "has a cut short hmtx table";
        return false;
    }
    Glyphs glyphs{f.tables["glyf"], LocaOffsets(f, numGlyphs)};
    if (glyphs.offsets.size() != numGlyphs + 1u) {
        *error = "has a cut short loca table";
        return false;
    }
    CharMap cmap(f.tables["cmap"]);

    // The glyph of each byte, and the glyphs their composites are made of.
    std::vector<std::string> names = GlyphNames(cp, true);
    std::map<std::string, uint16_t> byName;
    // Glyph 0, the one for missing characters, is kept in any case. As the smallest number in the
    // ordered set it stays 0 after renumbering, as the .notdef entry below expects.
    std::set<uint16_t> kept = {0};
    for (int b = 0x20; b < 256; b++) {
        char32_t u = CodePoint(cp, static_cast<unsigned char>(b));
        uint16_t g = u ? cmap.Glyph(u) : 0;
        if (g == 0 || g >= numGlyphs || names[b] == ".notdef") continue;
        byName[names[b]] = g;
        kept.insert(g);
    }
    // Without a usable character map no glyph is found at all; these three letters reveal that.
    for (const char* letter : {"A", "a", "zero"}) {
        if (!byName.count(letter)) {
            *error = "has no Unicode character map of the Latin letters and digits";
            return false;
        }
    }
    std::vector<uint16_t> todo(kept.begin(), kept.end());
    while (!todo.empty()) {
        uint16_t g = todo.back();
        todo.pop_back();
        Glyphs::Components(glyphs.Data(g), [&](size_t at) {
            uint16_t part = U16(glyphs.Data(g), at);
            // insert tells whether the part is new, so a glyph is queued once and composites that
            // refer to each other cannot loop for ever.
            if (part < numGlyphs && kept.insert(part).second) todo.push_back(part);
        });
    }
    std::map<uint16_t, uint16_t> renumber;
    // C++17 evaluates the right side before renumber[g] adds its entry, so glyphs 0, 36 and 68
    // become 0, 1 and 2.
    for (uint16_t g : kept) renumber[g] = static_cast<uint16_t>(renumber.size());

    // The cut-down tables, glyphs in their new order, each on a four-byte
    // boundary; without the hinting programs (cvt, fpgm, prep).
    std::string glyf, loca, newHmtx;
    std::vector<size_t> glyphStarts;
    for (uint16_t g : kept) {
        std::string data = WithoutInstructions(glyphs.Data(g));
        Glyphs::Components(data, [&](size_t at) {
            uint16_t part = U16(data, at);
            // The walk goes over the string being changed, which works because Set16 does not move
            // or resize it. A part that was not kept becomes glyph 0.
            Set16(&data, at, renumber.count(part) ? renumber[part] : 0);
        });
        Put32(&loca, static_cast<uint32_t>(glyf.size()));
        glyphStarts.push_back(glyf.size());
        glyf += data + std::string((4 - data.size() % 4) % 4, '\0');
        // Glyphs past the last full entry share its advance width and have just a side bearing of
        // their own. With 3 entries, glyph 5 takes the advance at byte 8 and the bearing at byte
        // 16.
        uint16_t m = g < metrics ? g : metrics - 1;
        Put16(&newHmtx, U16(hmtx, 4u * m));
        size_t lsbAt = g < metrics ? 4u * g + 2 : 4u * metrics + 2u * (g - metrics);
        Put16(&newHmtx, lsbAt + 2 <= hmtx.size() ? U16(hmtx, lsbAt) : 0);
    }
    // One more offset than there are glyphs, to mark where the last one ends.
    Put32(&loca, static_cast<uint32_t>(glyf.size()));
    std::map<std::string, std::string> tables;
    tables["head"] = head;
    Set16(&tables["head"], 50, 1);  // long loca offsets
    // This adjustment was computed over the whole source file and no longer fits; it is cleared
    // before the table's checksum is taken.
    tables["head"].replace(8, 4, std::string(4, '\0'));
    tables["hhea"] = f.tables["hhea"];
    // newHmtx has a full entry for each kept glyph, so both counts are the same.
    Set16(&tables["hhea"], 34, static_cast<uint16_t>(kept.size()));
    tables["maxp"] = f.tables["maxp"];
    Set16(&tables["maxp"], 4, static_cast<uint16_t>(kept.size()));
    tables["hmtx"] = newHmtx;
    tables["loca"] = loca;
    tables["glyf"] = glyf;

    // The sfnt: its directory, then the tables; the strings of sfnts break
    // only where a table or a glyph begins, each below 64 KB.
    std::string sfnt;
    Put32(&sfnt, 0x00010000);
    uint16_t n = static_cast<uint16_t>(tables.size());
    // Search fields of the directory: with 6 tables power is 4 and log 2, which gives 64, 2 and
    // 32.
    uint16_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, log++;
    Put16(&sfnt, n);
    Put16(&sfnt, static_cast<uint16_t>(power * 16));
    Put16(&sfnt, log);
    Put16(&sfnt, static_cast<uint16_t>(n * 16 - power * 16));
    size_t offset = 12 + 16u * n;
    std::vector<size_t> breaks;
    // The map runs in tag order, as the directory requires. The loop that appends the tables must
    // use the same order and padding, or these offsets would be wrong. The recorded length leaves
    // the padding out.
    for (const auto& [tag, data] : tables) {
        sfnt += tag;
        Put32(&sfnt, CheckSum(data));
        Put32(&sfnt, static_cast<uint32_t>(offset));
        Put32(&sfnt, static_cast<uint32_t>(data.size()));
        offset += data.size() + (4 - data.size() % 4) % 4;
    }
    for (const auto& [tag, data] : tables) {
        if (tag == "glyf")
            for (size_t start : glyphStarts) breaks.push_back(sfnt.size() + start);
        breaks.push_back(sfnt.size());
        sfnt += data + std::string((4 - data.size() % 4) % 4, '\0');
    }
    breaks.push_back(sfnt.size());
    // The start of glyf is added after the starts of its glyphs, so the list is not yet in order.
    std::sort(breaks.begin(), breaks.end());
    std::string strings;
    size_t begin = 0, last = 0;
    constexpr size_t kMaxString = 65534;
    for (size_t at : breaks) {
        if (at - begin > kMaxString) {
            if (last == begin) {
                *error = "has a glyph or table too large for a PostScript string";
                return false;
            }
            strings += Hex(sfnt.substr(begin, last - begin)) + "\n";
            begin = last;
        }
        last = at;
    }
    // The loop writes a string when a later piece no longer fits, so the remainder is still to be
    // written.
    if (last > begin) strings += Hex(sfnt.substr(begin, last - begin)) + "\n";

    double em = U16(head, 18);
    // Guards the divisions below. The box is in units of one em, matching the identity FontMatrix:
    // -1024 of 2048 becomes -0.500.
    if (em <= 0) em = 2048;
    char bbox[128];
    std::snprintf(bbox, sizeof bbox, "[%.3f %.3f %.3f %.3f]", S16(head, 36) / em, S16(head, 38) / em,
                  S16(head, 40) / em, S16(head, 42) / em);
    std::string s = "%%BeginResource: font " + fontName + "\n";
    s += "11 dict begin\n/FontName /" + fontName + " def\n/FontType 42 def\n/PaintType 0 def\n";
    s += "/FontMatrix [1 0 0 1 0 0] def\n/FontBBox " + std::string(bbox) + " def\n";
    // QPEncoding is used but not defined in this text, so it must exist before the resource runs.
    s += "/Encoding QPEncoding def\n";
    // One more than the names, for .notdef.
    s += "/CharStrings " + std::to_string(byName.size() + 1) + " dict dup begin\n/.notdef 0 def\n";
    for (const auto& [name, g] : byName) s += "/" + name + " " + std::to_string(renumber[g]) + " def\n";
    s += "end readonly def\n/sfnts [\n" + strings + "] def\n";
    s += "FontName currentdict end definefont pop\n%%EndResource\n";
    out->resource = s;
    // Counts glyph 0 and the parts of composites too, so it can exceed the number of names.
    out->glyphs = kept.size();
    return true;
}

}  // namespace qt
