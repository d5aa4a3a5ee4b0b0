#pragma once

// The one palette of a GIF movie: at most 256 colours chosen from a frame by median cut (every
// colour kept as it is when the frame has no more than 256), and each pixel mapped to its nearest
// palette colour without dithering, so that the flat white, axes and curves of a graph stay flat.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class GifPalette {
  public:
    // Chooses the colours from `pixels` (0xffRRGGBB, rows `bytesPerLine` apart).
    void build(const std::uint32_t* pixels, int width, int height, int bytesPerLine);

    // The palette, 0xffRRGGBB, `size()` entries used, the rest black.
    const std::array<std::uint32_t, 256>& colours() const { return colours_; }
    int size() const { return size_; }

    // The index of the palette colour nearest `pixel`.
    std::uint8_t indexOf(std::uint32_t pixel);

    // Maps a frame into `indices` (`width` bytes a row, rows `indicesPerLine` apart).
    void map(const std::uint32_t* pixels, int width, int height, int bytesPerLine,
             std::uint8_t* indices, int indicesPerLine);

  private:
    std::array<std::uint32_t, 256> colours_{};
    int size_ = 0;
    std::unordered_map<std::uint32_t, std::uint8_t> nearest_;  // colours already mapped
};
