// The pieces of a frame: the colour conversion of MP4 and WebM, the GIF palette, the tiling of
// several graphs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/movie/gif_palette.h"
#include "app/movie/movie_frames.h"
#include "app/movie/yuv_frames.h"

namespace {

TEST(MovieFramePieces, ColoursBecomeTheStudioRangeValuesOfBt601) {
    struct Case {
        std::uint32_t pixel;
        int y, u, v;
    };
    // The reference values of BT.601 in the studio range.
    const Case cases[] = {
        {0xffffffff, 235, 128, 128}, {0xff000000, 16, 128, 128}, {0xffff0000, 82, 90, 240},
        {0xff00ff00, 145, 54, 34},   {0xff0000ff, 41, 240, 110},
    };
    for (const Case& c : cases) {
        // One colour fills a picture of 4 by 2 pixels. Chroma is halved in both directions, which
        // leaves 8 luma samples but only 2 by 1 for each of u and v.
        const std::vector<std::uint32_t> pixels(4 * 2, c.pixel);
        std::vector<std::uint8_t> y(8), u(2), v(2);
        // The 16 is the length of a pixel row in bytes: 4 pixels of 4 bytes.
        RgbToYuv420(pixels.data(), 4, 2, 16, YuvPlanes{y.data(), u.data(), v.data(), 4, 2, 2});
        // A difference of 1 is allowed for rounding in the integer result.
        for (const std::uint8_t luma : y) {
            EXPECT_NEAR(luma, c.y, 1) << std::hex << c.pixel;
        }
        EXPECT_NEAR(u[0], c.u, 1) << std::hex << c.pixel;
        EXPECT_NEAR(v[1], c.v, 1) << std::hex << c.pixel;
    }
}

TEST(MovieFramePieces, TheGifPaletteKeepsFewColoursAndComesNearManyOnes) {
    // Three colours: each kept exactly.
    const std::vector<std::uint32_t> few = {0xffffffff, 0xffffffff, 0xff102030, 0xffc80000};
    // The same palette object is built twice in this test, so the second build must also replace
    // the three entries of the first.
    GifPalette palette;
    palette.build(few.data(), 4, 1, 16);
    // White occurs twice among the four pixels but takes one entry.
    EXPECT_EQ(palette.size(), 3);
    for (const std::uint32_t pixel : few) {
        EXPECT_EQ(palette.colours()[palette.indexOf(pixel)], pixel) << std::hex << pixel;
    }
    // A ramp of 4096 colours: 256 entries, each pixel within a few levels of its entry.
    std::vector<std::uint32_t> ramp;
    // Each group of 4 bits of k becomes the high half of a channel: the lowest in red, the next in
    // green, the top in blue. So k = 0x123 gives 0xff302010, and all 4096 colours differ, with
    // levels 16 apart.
    for (std::uint32_t k = 0; k < 4096; ++k) {
        ramp.push_back(0xff000000u | ((k & 0xf) << 20) | (((k >> 4) & 0xf) << 12) |
                       ((k >> 8) << 4));
    }
    palette.build(ramp.data(), 64, 64, 64 * 4);
    EXPECT_EQ(palette.size(), 256);
    std::vector<std::uint8_t> indices(4096);
    // On average 16 colours of the ramp share an entry, so an exact match cannot be expected here.
    // The bound of 40 per channel is two and a half steps of the ramp.
    palette.map(ramp.data(), 64, 64, 64 * 4, indices.data(), 64);
    for (std::size_t k = 0; k < ramp.size(); ++k) {
        const std::uint32_t a = ramp[k];
        const std::uint32_t b = palette.colours()[indices[k]];
        for (int shift : {0, 8, 16}) {
            EXPECT_LE(std::abs(static_cast<int>((a >> shift) & 0xff) -
                               static_cast<int>((b >> shift) & 0xff)),
                      40)
                << std::hex << a;
        }
    }
}

TEST(MovieFramePieces, TilesCoverTheFrameOnceInRowsAndColumns) {
    struct Case {
        int count, columns, rows;
    };
    // The columns are the smallest number whose square holds the count, and the rows are as many
    // as then needed: 5 graphs take 3 columns and 2 rows, 7 take 3 and 3.
    const Case cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 3, 2}, {7, 3, 3}};
    // Both sizes leave a remainder: 801 / 2 is 400 with one pixel over. The coverage check below
    // fails if that last pixel column belongs to no tile.
    const int width = 801;
    const int height = 601;
    for (const Case& c : cases) {
        // Counts how many tiles claim each pixel, so that a gap shows as 0 and an overlap as 2.
        std::vector<int> covered(static_cast<std::size_t>(width) * height, 0);
        for (int k = 0; k < c.count; ++k) {
            const FrameTile t = TileOf(k, c.count, width, height);
            for (int y = t.y; y < t.y + t.height; ++y) {
                for (int x = t.x; x < t.x + t.width; ++x) {
                    ++covered[static_cast<std::size_t>(y) * width + x];
                }
            }
        }
        EXPECT_EQ(TileOf(c.count - 1, c.count, width, height).y, (c.rows - 1) * (height / c.rows))
            << c.count;
        EXPECT_EQ(TileOf(0, c.count, width, height).width,
                  c.columns == 1 ? width : width / c.columns)
            << c.count;
        // Every pixel of the filled rows lies in one tile; the last row may be short.
        const int filledRows = c.count / c.columns;
        const int rowHeight = height / c.rows;
        for (int y = 0; y < filledRows * rowHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                // An assertion, not an expectation: it stops at the first wrong pixel instead of
                // reporting thousands.
                ASSERT_EQ(covered[static_cast<std::size_t>(y) * width + x], 1)
                    << c.count << " graphs, pixel " << x << "," << y;
            }
        }
    }
}

}  // namespace
