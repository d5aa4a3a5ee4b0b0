/*
 * Converts packed RGB pixels to Y, U and V planes with integer arithmetic only, two rows at a
 * time. Each 2 × 2 block writes four luma samples and one sample to each chroma plane; a block of
 * one colour may reuse the results of an earlier such block in the same pair of rows.
 */
#include "app/movie/yuv_frames.h"

#include <cstddef>

namespace {

inline int Red(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xff);
}
inline int Green(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xff);
}
inline int Blue(std::uint32_t p) {
    return static_cast<int>(p & 0xff);
}

inline std::uint8_t Luma(int r, int g, int b) {
    // The weights add up to 220: white gives (220 * 255 + 128) >> 8 = 219, plus 16 is 235, and
    // black gives 16, so the result fits the byte without clamping.
    return static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

}  // namespace

void RgbToYuv420(const std::uint32_t* pixels, int width, int height, int bytesPerLine,
                 const YuvPlanes& planes) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; y += 2) {
        const auto* top = reinterpret_cast<const std::uint32_t*>(
            bytes + static_cast<std::ptrdiff_t>(y) * bytesPerLine);
        // The row below is read without a check, as is the pixel to the right, so an odd height or
        // width would run past the picture.
        const auto* bottom = reinterpret_cast<const std::uint32_t*>(
            bytes + static_cast<std::ptrdiff_t>(y + 1) * bytesPerLine);
        std::uint8_t* lumaTop = planes.y + static_cast<std::ptrdiff_t>(y) * planes.yStride;
        std::uint8_t* lumaBottom = lumaTop + planes.yStride;
        std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(y / 2) * planes.uStride;
        std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(y / 2) * planes.vStride;
        // A graph is mostly blocks of one colour (the white ground): such a block takes the
        // values of the last one of its colour.
        std::uint32_t flat = 0;
        std::uint8_t flatY = 0;
        std::uint8_t flatU = 0;
        std::uint8_t flatV = 0;
        // Until a block of one colour has been computed, the zeros above are no colour's values;
        // the flag keeps them from being used.
        bool flatKnown = false;
        for (int x = 0; x < width; x += 2) {
            const std::uint32_t p[4] = {top[x], top[x + 1], bottom[x], bottom[x + 1]};
            const bool oneColour = p[0] == p[1] && p[0] == p[2] && p[0] == p[3];
            if (oneColour && flatKnown && p[0] == flat) {
                lumaTop[x] = lumaTop[x + 1] = lumaBottom[x] = lumaBottom[x + 1] = flatY;
                u[x / 2] = flatU;
                v[x / 2] = flatV;
                continue;
            }
            lumaTop[x] = Luma(Red(p[0]), Green(p[0]), Blue(p[0]));
            lumaTop[x + 1] = Luma(Red(p[1]), Green(p[1]), Blue(p[1]));
            lumaBottom[x] = Luma(Red(p[2]), Green(p[2]), Blue(p[2]));
            lumaBottom[x + 1] = Luma(Red(p[3]), Green(p[3]), Blue(p[3]));
            const int r = Red(p[0]) + Red(p[1]) + Red(p[2]) + Red(p[3]);
            const int g = Green(p[0]) + Green(p[1]) + Green(p[2]) + Green(p[3]);
            const int b = Blue(p[0]) + Blue(p[1]) + Blue(p[2]) + Blue(p[3]);
            // The sums are four times the mean: the shift takes two more bits.
            u[x / 2] = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
            // A pure red block has r = 4 * 255 = 1020: (112 * 1020 + 512) >> 10 = 112, plus 128
            // gives 240. For greys the weights cancel and leave 128.
            v[x / 2] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
            if (oneColour) {
                flat = p[0];
                flatY = lumaTop[x];
                flatU = u[x / 2];
                flatV = v[x / 2];
                flatKnown = true;
            }
        }
    }
}
