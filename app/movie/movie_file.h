#pragma once

// A movie file written frame by frame through FFmpeg's libraries: H.264 (yuv420p) in MP4, VP9
// (yuv420p) in WebM, or a GIF with one palette for the whole movie, chosen by the file's
// extension. The movie is written into a temporary file beside the target and renamed over it
// when it is complete, so an existing file of that name is replaced only by a whole movie.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

enum class MovieFormat { Mp4, WebM, Gif };

// The format of a file named `path` (".mp4", ".webm", ".gif", any case), or nothing.
std::optional<MovieFormat> MovieFormatOfPath(const std::string& path);

// What a size refusal says, or empty when `width` × `height` suits `format` (MP4 and WebM store
// their colours at half resolution and need even sides).
std::string MovieSizeProblem(MovieFormat format, int width, int height);

// The REASON of a failure of MovieFile for `path` ("cannot write PATH: REASON").
std::string MovieFailureReason(const std::string& path, const std::string& error);

struct MovieSettings {
    int width = 800;
    int height = 600;
    int fps = 25;  // frames per second
};

class MovieFile {
  public:
    MovieFile();
    ~MovieFile();  // a movie not finished is abandoned
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Starts the movie `path`. False with "cannot write PATH: REASON" in `error` when the file
    // cannot be made or the encoder refuses the settings.
    bool open(const std::string& path, const MovieSettings& settings, std::string& error);
    // Appends one frame of the settings' size: 32-bit pixels 0xffRRGGBB in the processor's byte
    // order (a QImage of Format_RGB32), rows `bytesPerLine` apart. The pixels are copied; the
    // frame is encoded on the movie's own thread, and a failure there is told by a later call.
    bool addFrame(const std::uint32_t* pixels, int bytesPerLine, std::string& error);
    // Ends the movie and puts it in place of the target. A movie of no frame is refused.
    bool finish(std::string& error);
    // Removes the temporary file; the target stays as it was.
    void abandon();

    bool isOpen() const;
    int frames() const;
    const std::string& path() const;

  private:
    struct Encoder;
    struct Pipeline;
    std::unique_ptr<Encoder> encoder_;
    std::unique_ptr<Pipeline> pipeline_;  // ends before the encoder it feeds
    int accepted_ = 0;                    // frames taken by addFrame
};
