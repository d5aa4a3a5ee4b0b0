#pragma once

// Pixels 0xffRRGGBB into the planes of a yuv420p picture: BT.601 with the studio range (Y 16..235,
// U and V 16..240), each chroma sample the mean of its 2 × 2 pixels, as decoders and browsers
// expect an MP4 or WebM movie without colour tags to hold.

#include <cstdint>

struct YuvPlanes {
    std::uint8_t* y = nullptr;
    std::uint8_t* u = nullptr;
    std::uint8_t* v = nullptr;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
};

// `width` and `height` are even; rows of `pixels` lie `bytesPerLine` apart.
void RgbToYuv420(const std::uint32_t* pixels, int width, int height, int bytesPerLine,
                 const YuvPlanes& planes);
