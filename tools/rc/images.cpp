// Picture files: the text form of icons, pointers and bitmaps.
//
//   # a comment
//   image CX CY BITS          BITS 1, 4 or 8; several images may follow each other
//   palette N                 then N colours RRGGBB (hex), over as many lines as wanted
//   pixels                    then CY rows, the top row first, CX cells each:
//                             one hex digit per pixel (two for BITS 8), "." (or "..")
//                             a transparent pixel (icons and pointers only)
#include <cctype>
#include <fstream>
#include <sstream>

#include "rc.h"

namespace rc {

namespace {
// Takes either case and gives -1 for anything else, which ReadImage turns into an error.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Loads all lines first, then walks them with row_, the index of the next unread line, while
// words_ holds the unread rest of the current one. Run adds to lines_, so each reader is good for
// one run.
class PixReader {
public:
    // The name is shared with each Location made here, so an error can still name the file after
    // the reader is gone.
    explicit PixReader(const std::string& path) : file_(std::make_shared<const std::string>(path)) {}

    std::vector<Image> Run(const Location& where) {
        std::ifstream in(*file_, std::ios::binary);
        if (!in) Fail(where, "cannot read the picture \"" + *file_ + "\"");
        std::string line;
        while (std::getline(in, line)) {
            // Trailing blanks and the \r of a CRLF file must go, because ReadImage compares the
            // exact length of pixel rows.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            lines_.push_back(line);
        }
        std::vector<Image> images;
        std::string word;
        while (NextWords(&word)) {
            if (word != "image") Fail(Here(), "\"image CX CY BITS\" expected");
            images.push_back(ReadImage());
        }
        if (images.empty()) Fail(Location{file_, 1}, "the picture holds no image");
        return images;
    }

private:
    // row_ is already past the line just read, which makes it that line's number counted from 1.
    Location Here() const { return Location{file_, static_cast<int>(row_)}; }

    // The first word of the next line that is not blank or a comment; the
    // rest of it stays in words_.
    bool NextWords(std::string* first) {
        while (row_ < lines_.size()) {
            const std::string& l = lines_[row_++];
            std::size_t b = l.find_first_not_of(" \t");
            if (b == std::string::npos || l[b] == '#') continue;
            // Clears the end-of-text state left by the line before; without it the next >> would
            // fail.
            words_.clear();
            words_.str(l);
            words_ >> *first;
            return true;
        }
        return false;
    }

    // Reads on within the current line and never goes to the next, so all three numbers must
    // follow "image" on its line.
    long Number(long lo, long hi, const char* what) {
        long v;
        if (!(words_ >> v) || v < lo || v > hi) {
            Fail(Here(), std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
                             " expected");
        }
        return v;
    }

    Image ReadImage() {
        Image im;
        im.cx = static_cast<int>(Number(1, 1024, "a width"));
        im.cy = static_cast<int>(Number(1, 1024, "a height"));
        im.bitCount = static_cast<int>(Number(1, 8, "a colour depth"));
        if (im.bitCount != 1 && im.bitCount != 4 && im.bitCount != 8)
            Fail(Here(), "the colour depth is 1, 4 or 8");
        std::string word;
        if (!NextWords(&word) || word != "palette") Fail(Here(), "\"palette N\" expected");
        // The limit is what the depth can index, 16 colours for 4 bits. Fewer are allowed, and
        // pixels are checked against the actual count.
        long count = Number(1, 1L << im.bitCount, "a number of colours");
        while (static_cast<long>(im.palette.size()) < count) {
            std::string colour;
            // Colours may start on the "palette" line itself; when a line is used up, NextWords
            // supplies the first colour of the next.
            if (!(words_ >> colour)) {
                if (!NextWords(&colour)) Fail(Here(), "the palette ends too early");
            }
            // Checked before stoul, which would accept a sign or a shorter number.
            if (colour.size() != 6 ||
                colour.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                Fail(Here(), "a colour is six hex digits RRGGBB, not \"" + colour + "\"");
            }
            im.palette.push_back(static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16)));
        }
        if (!NextWords(&word) || word != "pixels") Fail(Here(), "\"pixels\" expected");
        std::size_t cell = im.bitCount == 8 ? 2 : 1;
        for (int y = 0; y < im.cy; ++y) {
            if (row_ >= lines_.size())
                Fail(Here(), "the picture has fewer than " + std::to_string(im.cy) + " rows");
            // Rows are taken raw and not through NextWords, so a blank line or a comment between
            // them counts as a row.
            const std::string& l = lines_[row_++];
            if (l.size() != cell * im.cx) {
                Fail(Here(), "a row has " + std::to_string(im.cx) + " pixels of " + std::to_string(cell) +
                                 " characters each");
            }
            for (int x = 0; x < im.cx; ++x) {
                std::string c = l.substr(cell * x, cell);
                // With two characters per pixel both must be dots; "1." goes on to Hex and fails
                // there.
                if (c.find_first_not_of('.') == std::string::npos) {
                    // A transparent pixel still gets an entry in both lists, which keeps pixels
                    // and mask in step at cx * cy entries.
                    im.pixels.push_back(0);
                    im.mask.push_back(0);
                    im.transparent = true;
                    continue;
                }
                int v = 0;
                for (char ch : c) {
                    int h = Hex(ch);
                    if (h < 0) Fail(Here(), std::string("\"") + c + "\" is not a pixel");
                    // For 8 bits "1f" gives 1 * 16 + 15 = 31.
                    v = v * 16 + h;
                }
                if (v >= static_cast<int>(im.palette.size())) {
                    Fail(Here(), "pixel " + c + " is beyond the palette's " +
                                     std::to_string(im.palette.size()) + " colours");
                }
                im.pixels.push_back(static_cast<std::uint8_t>(v));
                im.mask.push_back(1);
            }
        }
        return im;
    }

    std::shared_ptr<const std::string> file_;
    std::vector<std::string> lines_;
    std::size_t row_ = 0;
    std::istringstream words_;
};
}  // namespace

std::vector<Image> ReadImages(const std::string& path, const Location& where) {
    return PixReader(path).Run(where);
}

}  // namespace rc
