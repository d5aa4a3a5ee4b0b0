/*
 * Reduces a frame to at most 256 colours and turns pixels into indices of that palette. Building
 * counts the distinct colours, cuts the counted list into boxes and takes one weighted mean from
 * each box. Mapping asks for the nearest entry and remembers the answers, which hold only for the
 * current palette, so a new build empties them. A palette has to be built before its indices mean
 * anything.
 */
#include "app/movie/gif_palette.h"

#include <algorithm>

namespace {

struct Counted {
    std::uint32_t colour = 0;  // 0xRRGGBB
    std::uint64_t count = 0;
};

// Channel 0 is red, 1 green and 2 blue, by shifts of 16, 8 and 0 bits; the mask drops whatever
// lies above. For 0x3366cc, channel 1 is 0x66.
int Channel(std::uint32_t colour, int c) {
    return static_cast<int>((colour >> (16 - 8 * c)) & 0xff);
}

// A box of the median cut: colours [begin, end) of the counted list.
struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    int widest = 0;  // the channel of the widest range
    int range = 0;   // that range
};

Box Measure(const std::vector<Counted>& colours, std::size_t begin, std::size_t end) {
    // Starting at -1 lets a box of one colour still get a range of 0, the value that stops the
    // cutting. On a tie the earlier channel stays.
    Box box{begin, end, 0, -1};
    for (int c = 0; c < 3; ++c) {
        int low = 255;
        int high = 0;
        for (std::size_t k = begin; k < end; ++k) {
            const int v = Channel(colours[k].colour, c);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (high - low > box.range) {
            box.range = high - low;
            box.widest = c;
        }
    }
    return box;
}

// Weights each colour by its pixels, so a common colour pulls the mean towards itself. The total
// is never 0, because a box holds at least one colour and each colour was counted at least once.
std::uint32_t MeanColour(const std::vector<Counted>& colours, const Box& box) {
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint64_t total = 0;
    for (std::size_t k = box.begin; k < box.end; ++k) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += static_cast<std::uint64_t>(Channel(colours[k].colour, c)) * colours[k].count;
        }
        total += colours[k].count;
    }
    std::uint32_t colour = 0xff000000u;
    for (int c = 0; c < 3; ++c) {
        // Adding half the total rounds to nearest: three pixels of 10 and one of 13 sum to 43, and
        // (43 + 2) / 4 gives 11 rather than 10.
        colour |= static_cast<std::uint32_t>((sum[c] + total / 2) / total) << (16 - 8 * c);
    }
    return colour;
}

}  // namespace

void GifPalette::build(const std::uint32_t* pixels, int width, int height, int bytesPerLine) {
    std::vector<std::uint32_t> all;
    all.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * bytesPerLine);
        for (int x = 0; x < width; ++x) {
            // Without the alpha byte, pixels that differ only there count as one colour.
            all.push_back(row[x] & 0xffffffu);
        }
    }
    // Sorting brings equal colours together, so a single pass can count them.
    std::sort(all.begin(), all.end());
    std::vector<Counted> colours;
    for (const std::uint32_t colour : all) {
        if (colours.empty() || colours.back().colour != colour) {
            colours.push_back({colour, 0});
        }
        ++colours.back().count;
    }
    std::vector<Box> boxes;
    if (!colours.empty()) {
        boxes.push_back(Measure(colours, 0, colours.size()));
    }
    // Splits the box of the widest range at the median of its pixels until there are 256.
    while (boxes.size() < colours_.size()) {
        const auto widest =
            std::max_element(boxes.begin(), boxes.end(),
                             [](const Box& a, const Box& b) { return a.range < b.range; });
        if (widest == boxes.end() || widest->range <= 0) {
            break;  // every box holds one colour
        }
        // A copy, because the entry is overwritten with the lower part before the upper part is
        // measured up to the old end.
        const Box box = *widest;
        const int c = box.widest;
        // Reorders only this box's stretch of the list; the boxes do not overlap, so the others
        // keep their colours.
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [c](const Counted& a, const Counted& b) {
                      return Channel(a.colour, c) < Channel(b.colour, c);
                  });
        std::uint64_t total = 0;
        for (std::size_t k = box.begin; k < box.end; ++k) {
            total += colours[k].count;
        }
        std::size_t split = box.begin + 1;
        std::uint64_t below = colours[box.begin].count;
        // Both parts keep at least one colour, whatever the counts. With counts 1, 1, 1, 5 the
        // half is 4 and the split stops at 3, leaving the 5 alone; with 5, 1, 1, 1 it stays at 1.
        while (split + 1 < box.end && below + colours[split].count <= total / 2) {
            below += colours[split].count;
            ++split;
        }
        *widest = Measure(colours, box.begin, split);
        boxes.push_back(Measure(colours, split, box.end));
    }
    colours_.fill(0xff000000u);
    size_ = static_cast<int>(boxes.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        colours_[k] = MeanColour(colours, boxes[k]);
    }
    // The remembered indices point into the palette just replaced.
    nearest_.clear();
}

std::uint8_t GifPalette::indexOf(std::uint32_t pixel) {
    const std::uint32_t colour = pixel | 0xff000000u;
    if (const auto known = nearest_.find(colour); known != nearest_.end()) {
        return known->second;
    }
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is taken at
    // once; on a tie the lower index stays.
    int bestDistance = 1 << 30;
    for (int k = 0; k < size_; ++k) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = Channel(colour, c) - Channel(colours_[k], c);
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    const auto index = static_cast<std::uint8_t>(best);
    nearest_.emplace(colour, index);
    return index;
}

void GifPalette::map(const std::uint32_t* pixels, int width, int height, int bytesPerLine,
                     std::uint8_t* indices, int indicesPerLine) {
    std::uint32_t last = 0;
    std::uint8_t lastIndex = 0;
    // Needed because 0 may be a real pixel value: without it, a first pixel of 0 would take index
    // 0 unasked. The run carries over from one row to the next.
    bool any = false;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * bytesPerLine);
        std::uint8_t* out = indices + static_cast<std::ptrdiff_t>(y) * indicesPerLine;
        for (int x = 0; x < width; ++x) {
            // Graphs are mostly runs of one colour: the last answer is kept at hand.
            if (!any || row[x] != last) {
                last = row[x];
                lastIndex = indexOf(last);
                any = true;
            }
            out[x] = lastIndex;
        }
    }
}
