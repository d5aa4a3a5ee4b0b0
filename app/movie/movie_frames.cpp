/*
 * Lays out one movie picture and hands it on: each document gets a tile from TileOf, is drawn
 * through a canvas clipped to that tile, and the finished image goes to the movie file as raw
 * pixels.
 */
#include "app/movie/movie_frames.h"

#include <QPainter>

#include <cmath>

#include "app/canvas/qt_canvas.h"
#include "views/graph_drawing.h"

FrameTile TileOf(int index, int count, int width, int height) {
    // Five graphs take ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows; the lower bound of 1 keeps
    // a count of 0 from dividing by zero.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int column = index % columns;
    const int row = index / columns;
    const int tileWidth = width / columns;
    const int tileHeight = height / rows;
    FrameTile tile;
    tile.x = column * tileWidth;
    tile.y = row * tileHeight;
    // At width 800 and 3 columns, two tiles are 266 wide and the last takes 800 - 532 = 268, so no
    // pixels at the edge are lost to the division.
    tile.width = column == columns - 1 ? width - tile.x : tileWidth;
    tile.height = row == rows - 1 ? height - tile.y : tileHeight;
    return tile;
}

void DrawMovieFrame(const std::vector<const CZelDoc*>& documents, const ViewRunInfo& run,
                    QImage& frame) {
    frame.fill(Qt::white);
    QPainter painter(&frame);
    const int count = static_cast<int>(documents.size());
    for (int k = 0; k < count; ++k) {
        const FrameTile tile = TileOf(k, count, frame.width(), frame.height());
        painter.save();
        painter.translate(tile.x, tile.y);
        painter.setClipRect(0, 0, tile.width, tile.height);
        {
            // The canvas draws its last lines when it goes, before the painter is restored.
            QtCanvas canvas(painter, tile.width, tile.height);
            DrawGraph(*documents[static_cast<std::size_t>(k)], run, canvas);
        }
        painter.restore();
    }
}

bool AddMovieFrame(MovieFile& movie, const QImage& frame, std::string& error) {
    return movie.addFrame(reinterpret_cast<const std::uint32_t*>(frame.constBits()),
                          static_cast<int>(frame.bytesPerLine()), error);
}
