// Bitmaps and pointers from resource images, and drawing them.
#include <cstring>
#include <vector>

#include "gpi_fixture.h"

using gpitest::Canvas;

namespace {

// Builds small images byte by byte, turns them into bitmaps or pointers, draws them on a plain
// Canvas and reads single pixels back. Put16 writes numbers low byte first; MakeImage uses it for
// the header of an image, and MakePointer puts two such images behind a count. Resource images
// store the top row first while PM coordinates grow upwards, so many expected colours are there to
// catch a flipped picture. Malformed input and handles already deleted must be refused.
void Put16(std::vector<unsigned char>& v, unsigned x) {
    v.push_back(static_cast<unsigned char>(x & 0xFF));
    v.push_back(static_cast<unsigned char>(x >> 8));
}

// An image of the resource format: palette of 0xRRGGBB, indices top row
// first, and a mask (1 opaque) when given.
std::vector<unsigned char> MakeImage(int cx, int cy, int bits, const std::vector<std::uint32_t>& palette,
                                     const std::vector<unsigned char>& indices,
                                     const std::vector<unsigned char>& mask = {}) {
    // Nothing is checked here, so that the tests can also build wrong images. Each index takes a
    // whole byte, whatever bits says: a 3 x 2 image with three colours is 8 + 9 + 6 = 23 bytes.
    std::vector<unsigned char> v;
    Put16(v, cx);
    Put16(v, cy);
    Put16(v, bits);
    Put16(v, unsigned(palette.size()));
    // Three bytes a colour, red first.
    for (std::uint32_t c : palette) {
        v.push_back(static_cast<unsigned char>(c >> 16));
        v.push_back(static_cast<unsigned char>(c >> 8));
        v.push_back(static_cast<unsigned char>(c));
    }
    v.insert(v.end(), indices.begin(), indices.end());
    v.insert(v.end(), mask.begin(), mask.end());
    return v;
}

const std::vector<std::uint32_t> kRgb = {0xFF0000, 0x00FF00, 0x0000FF};
// 3 x 2: top row red green blue, bottom row blue green red.
const std::vector<unsigned char> kIndices = {0, 1, 2, 2, 1, 0};

}  // namespace

TEST(Bitmaps, DrawnAtTheirPlaceTopRowUp) {
    auto img = MakeImage(3, 2, 4, kRgb, kIndices);
    HBITMAP hbm = pm::gpi::BitmapFromImage(img.data(), img.size(), false);
    ASSERT_NE(hbm, NULLHANDLE);
    BITMAPINFOHEADER bmp{};
    ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &bmp));
    EXPECT_EQ(bmp.cx, 3);
    EXPECT_EQ(bmp.cy, 2);
    EXPECT_EQ(bmp.cPlanes, 1);
    EXPECT_EQ(bmp.cBitCount, 4);

    Canvas c(20, 20, 0xFFFFFF);
    POINTL at{10, 5};
    ASSERT_TRUE(WinDrawBitmap(c.hps, hbm, nullptr, &at, CLR_BLACK, CLR_WHITE, DBM_NORMAL));
    // The point is the lower left corner, so the bottom row lies at y = 5 and the top row, red
    // first, at y = 6.
    EXPECT_EQ(c.At(10, 6), 0xFF0000u);
    EXPECT_EQ(c.At(11, 6), 0x00FF00u);
    EXPECT_EQ(c.At(12, 6), 0x0000FFu);
    EXPECT_EQ(c.At(10, 5), 0x0000FFu);
    EXPECT_EQ(c.At(12, 5), 0xFF0000u);
    RECTL ink;
    ASSERT_TRUE(c.Ink(0xFFFFFF, &ink));
    EXPECT_EQ(ink.xLeft, 10);
    // The right and top edges are exclusive: 10 + 3 and 5 + 2.
    EXPECT_EQ(ink.xRight, 13);
    EXPECT_EQ(ink.yBottom, 5);
    EXPECT_EQ(ink.yTop, 7);

    // A part of the bitmap (PM coordinates in the bitmap: the top row only).
    Canvas part(20, 20, 0xFFFFFF);
    // Columns 1 and 2 of row 1, counted from the bottom, which are the green and blue pixels of
    // the top row. They land at x = 0 and 1, and x = 2 stays white.
    RECTL src{1, 1, 3, 2};
    POINTL p0{0, 0};
    WinDrawBitmap(part.hps, hbm, &src, &p0, CLR_BLACK, CLR_WHITE, DBM_NORMAL);
    EXPECT_EQ(part.At(0, 0), 0x00FF00u);
    EXPECT_EQ(part.At(1, 0), 0x0000FFu);
    EXPECT_EQ(part.At(2, 0), 0xFFFFFFu);

    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    // A deleted handle is refused by each later call, not used again.
    EXPECT_FALSE(GpiDeleteBitmap(hbm));
    EXPECT_FALSE(GpiQueryBitmapParameters(hbm, &bmp));
    EXPECT_FALSE(WinDrawBitmap(c.hps, hbm, nullptr, &at, CLR_BLACK, CLR_WHITE, DBM_NORMAL));
}

TEST(Bitmaps, StretchMonochromeAndHalftone) {
    auto img = MakeImage(3, 2, 8, kRgb, kIndices);
    HBITMAP hbm = pm::gpi::BitmapFromImage(img.data(), img.size(), false);
    ASSERT_NE(hbm, NULLHANDLE);
    Canvas c(20, 20, 0xFFFFFF);
    RECTL dst{2, 2, 8, 6};  // twice the size
    // With DBM_STRETCH the point argument is read as a whole rectangle, hence the cast.
    ASSERT_TRUE(WinDrawBitmap(c.hps, hbm, nullptr, reinterpret_cast<PPOINTL>(&dst), 0, 0, DBM_STRETCH));
    EXPECT_EQ(c.At(2, 5), 0xFF0000u);
    // Each source pixel covers 2 x 2, so the red one fills x 2 to 3 and y 4 to 5; this is its far
    // corner.
    EXPECT_EQ(c.At(3, 4), 0xFF0000u);
    EXPECT_EQ(c.At(7, 5), 0x0000FFu);
    EXPECT_EQ(c.At(2, 2), 0x0000FFu);
    EXPECT_EQ(c.At(8, 2), 0xFFFFFFu);

    // Stretched far beyond the surface: the visible part of the top-left pixel.
    Canvas huge(20, 20, 0xFFFFFF);
    // One source pixel becomes about 33 million wide and 50 million high. With the top left
    // corners aligned, the whole canvas lies inside the red one.
    RECTL vast{0, -100000000, 100000000, 20};
    ASSERT_TRUE(WinDrawBitmap(huge.hps, hbm, nullptr, reinterpret_cast<PPOINTL>(&vast), 0, 0, DBM_STRETCH));
    EXPECT_EQ(huge.At(0, 19), 0xFF0000u);
    EXPECT_EQ(huge.At(19, 0), 0xFF0000u);

    Canvas h(20, 20, 0xFFFFFF);
    POINTL at{0, 0};
    WinDrawBitmap(h.hps, hbm, nullptr, &at, 0, 0, DBM_HALFTONE);
    int drawn = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) drawn += h.At(x, y) != 0xFFFFFF;
    // Only the number is fixed, 3 of the 6 pixels, and not which of them are drawn.
    EXPECT_EQ(drawn, 3);  // every other pixel
    GpiDeleteBitmap(hbm);

    // A monochrome bitmap takes the call's colours: 1 foreground, 0 background.
    auto mono = MakeImage(2, 1, 1, {0x000000, 0xFFFFFF}, {1, 0});
    HBITMAP hmono = pm::gpi::BitmapFromImage(mono.data(), mono.size(), false);
    ASSERT_NE(hmono, NULLHANDLE);
    Canvas m(4, 4, 0x808080);
    WinDrawBitmap(m.hps, hmono, nullptr, &at, CLR_RED, CLR_BLUE, DBM_NORMAL);
    EXPECT_EQ(m.At(0, 0), 0xFF0000u);
    EXPECT_EQ(m.At(1, 0), 0x0000FFu);
    GpiDeleteBitmap(hmono);
}

TEST(Bitmaps, MalformedImagesAreRefused) {
    auto good = MakeImage(3, 2, 4, kRgb, kIndices);
    // A single missing byte, the last index, is enough for refusal.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 1);
    EXPECT_EQ(pm::gpi::BitmapFromImage(truncated.data(), truncated.size(), false), NULLHANDLE);
    EXPECT_EQ(pm::gpi::BitmapFromImage(good.data(), good.size(), true), NULLHANDLE);  // no room for a mask
    auto badBits = MakeImage(3, 2, 3, kRgb, kIndices);
    EXPECT_EQ(pm::gpi::BitmapFromImage(badBits.data(), badBits.size(), false), NULLHANDLE);
    // One bit a pixel can name two colours, but this palette has three.
    auto bigPalette = MakeImage(1, 1, 1, kRgb, {0});
    EXPECT_EQ(pm::gpi::BitmapFromImage(bigPalette.data(), bigPalette.size(), false), NULLHANDLE);
    auto empty = MakeImage(0, 2, 4, kRgb, {});
    EXPECT_EQ(pm::gpi::BitmapFromImage(empty.data(), empty.size(), false), NULLHANDLE);
    EXPECT_EQ(pm::gpi::BitmapFromImage(nullptr, 0, false), NULLHANDLE);
    // An index outside the palette is drawn black, not read past the palette.
    auto stray = MakeImage(1, 1, 4, kRgb, {9});
    // Index 9 with three colours is accepted. The canvas is white, so the black pixel also proves
    // that something was drawn.
    HBITMAP h = pm::gpi::BitmapFromImage(stray.data(), stray.size(), false);
    ASSERT_NE(h, NULLHANDLE);
    Canvas c(2, 2, 0xFFFFFF);
    POINTL at{0, 0};
    WinDrawBitmap(c.hps, h, nullptr, &at, 0, 0, DBM_NORMAL);
    EXPECT_EQ(c.At(0, 0), 0x000000u);
    GpiDeleteBitmap(h);
}

namespace {

// A pointer resource with a 16 x 16 and a 32 x 32 image; each is one colour
// (red small, blue large) with its top-left pixel transparent.
std::vector<unsigned char> MakePointer() {
    std::vector<unsigned char> v;
    Put16(v, 2);
    for (int size : {16, 32}) {
        // Indices 0 and 2 are red and blue in kRgb, so the colour drawn tells which size was
        // picked.
        std::vector<unsigned char> idx(size * size, size == 16 ? 0 : 2), mask(size * size, 1);
        // The first mask entry is the top left pixel, as rows are stored from the top.
        mask[0] = 0;
        auto img = MakeImage(size, size, 4, kRgb, idx, mask);
        v.insert(v.end(), img.begin(), img.end());
    }
    return v;
}

}  // namespace

TEST(Pointers, ImagesMasksAndSizes) {
    auto res = MakePointer();
    HPOINTER hptr = pm::gpi::PointerFromResource(res.data(), res.size());
    ASSERT_NE(hptr, NULLHANDLE);
    const pm::gpi::Image* big = pm::gpi::PointerImage(hptr, 32, 32);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->cx, 32);
    EXPECT_EQ(pm::gpi::PointerImage(hptr, 16, 16)->cx, 16);
    EXPECT_EQ(pm::gpi::PointerImage(hptr, 20, 20)->cx, 32);  // the next larger
    EXPECT_EQ(pm::gpi::PointerImage(hptr, 64, 64)->cx, 32);  // else the largest

    Canvas c(80, 40, 0xFFFFFF);
    ASSERT_TRUE(WinDrawPointer(c.hps, 4, 2, hptr, DP_NORMAL));
    // The image is 32 high and its bottom is at y = 2, so the top row is y = 33. It covers columns
    // 4 to 35, and 36 is already outside.
    EXPECT_EQ(c.At(4, 33), 0xFFFFFFu);  // the transparent top-left pixel
    EXPECT_EQ(c.At(5, 33), 0x0000FFu);
    EXPECT_EQ(c.At(35, 2), 0x0000FFu);
    EXPECT_EQ(c.At(36, 2), 0xFFFFFFu);
    ASSERT_TRUE(WinDrawPointer(c.hps, 50, 2, hptr, DP_MINI));
    // Red shows that DP_MINI took the small image. It covers columns 50 to 65, so 66 stays white.
    EXPECT_EQ(c.At(51, 10), 0xFF0000u);
    EXPECT_EQ(c.At(66, 10), 0xFFFFFFu);

    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    ASSERT_TRUE(pm::gpi::PointerArgb(hptr, 32, 32, &argb, &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    ASSERT_EQ(argb.size(), 32u * 32u);
    // The rows of this array also start at the top: the first entry is the masked pixel with alpha
    // 0, the next one is opaque blue.
    EXPECT_EQ(argb[0], 0x00000000u);
    EXPECT_EQ(argb[1], 0xFF0000FFu);

    EXPECT_TRUE(pm::gpi::DestroyPointerImages(hptr));
    EXPECT_FALSE(pm::gpi::DestroyPointerImages(hptr));
    EXPECT_EQ(pm::gpi::PointerImage(hptr, 32, 32), nullptr);
    EXPECT_FALSE(WinDrawPointer(c.hps, 0, 0, hptr, DP_NORMAL));
    EXPECT_FALSE(pm::gpi::PointerArgb(hptr, 32, 32, &argb, &w, &h));

    // The cut falls in the mask of the second image; the first is whole, yet the resource is
    // refused altogether.
    std::vector<unsigned char> cut(res.begin(), res.end() - 10);
    EXPECT_EQ(pm::gpi::PointerFromResource(cut.data(), cut.size()), NULLHANDLE);
}

namespace {

// Fields not set here stay zero, and cbFix states the full size of the structure.
BITMAPINFOHEADER2 Header(ULONG cx, ULONG cy, USHORT bits) {
    BITMAPINFOHEADER2 h{};
    h.cbFix = sizeof h;
    h.cx = cx;
    h.cy = cy;
    h.cPlanes = 1;
    h.cBitCount = bits;
    return h;
}

}  // namespace

// A 24-bit bitmap made in memory: rows bottom first, each padded to four
// bytes, pixels blue, green, red.
TEST(Bitmaps, MadeInMemoryFromTwentyFourBitRows) {
    BITMAPINFOHEADER2 h = Header(3, 2, 24);
    BITMAPINFO2 info{};
    // BITMAPINFO2 begins with the same fields as the header, so the copy fills in the format and
    // leaves the rest zero.
    std::memcpy(&info, &h, sizeof h);
    // Bottom row blue green red, top row red green blue; 9 bytes and 3 of padding each.
    const unsigned char bits[] = {0xFF, 0, 0,    0, 0xFF, 0, 0,    0, 0xFF, 9, 9, 9,
                                  0,    0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0,    9, 9, 9};
    HBITMAP hbm = GpiCreateBitmap(NULLHANDLE, &h, CBM_INIT, const_cast<PBYTE>(bits), &info);
    ASSERT_NE(hbm, NULLHANDLE);
    BITMAPINFOHEADER bmp{};
    ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &bmp));
    EXPECT_EQ(bmp.cx, 3);
    EXPECT_EQ(bmp.cy, 2);
    EXPECT_EQ(bmp.cBitCount, 24);
    Canvas c(20, 20, 0xFFFFFF);
    POINTL at{10, 5};
    ASSERT_TRUE(WinDrawBitmap(c.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
    // The colours match those of the resource image above although the rows are stored in the
    // opposite order here.
    EXPECT_EQ(c.At(10, 6), 0xFF0000u);
    EXPECT_EQ(c.At(11, 6), 0x00FF00u);
    EXPECT_EQ(c.At(12, 6), 0x0000FFu);
    EXPECT_EQ(c.At(10, 5), 0x0000FFu);
    EXPECT_EQ(c.At(12, 5), 0xFF0000u);
    // The padding bytes 9, 9, 9 must not appear as a fourth pixel.
    EXPECT_EQ(c.At(13, 5), 0xFFFFFFu);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

TEST(Bitmaps, OnlyWhatCanBeMadeIsMade) {
    // Just enough for 2 x 2 at 24 bits: 6 bytes a row, padded to 8, times two. The height of 5000
    // would need 40,000 bytes, so it has to be refused before the data is read.
    const unsigned char bits[16] = {};
    struct Case {
        const char* what;
        BITMAPINFOHEADER2 header;
        bool info;
    } cases[] = {
        {"8 bits", Header(2, 2, 8), true},
        {"no width", Header(0, 2, 24), true},
        {"too tall", Header(2, 5000, 24), true},
        {"CBM_INIT without a format", Header(2, 2, 24), false},
    };
    for (const Case& c : cases) {
        BITMAPINFO2 info{};
        std::memcpy(&info, &c.header, sizeof c.header);
        BITMAPINFOHEADER2 header = c.header;
        EXPECT_EQ(
            GpiCreateBitmap(NULLHANDLE, &header, CBM_INIT, const_cast<PBYTE>(bits), c.info ? &info : nullptr),
            NULLHANDLE)
            << c.what;
    }
    // Without CBM_INIT the bitmap is made black.
    BITMAPINFOHEADER2 h = Header(2, 2, 24);
    HBITMAP hbm = GpiCreateBitmap(NULLHANDLE, &h, 0, nullptr, nullptr);
    ASSERT_NE(hbm, NULLHANDLE);
    Canvas c(4, 4, 0xFFFFFF);
    POINTL at{0, 0};
    ASSERT_TRUE(WinDrawBitmap(c.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
    // The canvas starts white, so black here comes from the bitmap itself.
    EXPECT_EQ(c.At(1, 1), 0x000000u);
    GpiDeleteBitmap(hbm);
}
