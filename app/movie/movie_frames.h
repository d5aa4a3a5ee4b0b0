#pragma once

// The frames of a movie: graph documents drawn with the windows' own drawing into one picture,
// several graphs tiled in rows and columns, and passed to a movie file.

#include <QImage>

#include <string>
#include <vector>

#include "app/movie/movie_file.h"
#include "graphs/zel_doc.h"
#include "views/view_run_info.h"

// Where graph `index` of `count` lies in a frame of width × height: as many columns as the
// square root of the count rounded up, as many rows as then needed, the last pixels of a side
// going to its last tile.
struct FrameTile {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
FrameTile TileOf(int index, int count, int width, int height);

// Draws `documents` (each under its own mutex) into `frame`, which keeps its size.
void DrawMovieFrame(const std::vector<const CZelDoc*>& documents, const ViewRunInfo& run,
                    QImage& frame);

// Appends `frame` (Format_RGB32, the movie's size) to `movie`.
bool AddMovieFrame(MovieFile& movie, const QImage& frame, std::string& error);
