#pragma once

// "Record Movie...": the frames a graph window draws, recorded into a movie file during the next
// Run (or the calculation already under way) until its case ends or the user stops the
// recording (the command again, Quit, or closing the window). The window keeps drawing live;
// each of its drawings is one frame, at the window's size when the first frame came (a window
// resized later is scaled to it).

#include <QImage>

#include <string>

#include "app/movie/movie_file.h"
#include "engine/run_state.h"
#include "graphs/zel_doc.h"

// The movie's rate: a window draws at most about as often while a case runs.
inline constexpr int kRecordedFramesPerSecond = 25;

class MovieRecording {
  public:
    enum class Phase { Idle, Armed, Recording };

    Phase phase() const { return phase_; }
    const CZelDoc* document() const { return doc_; }
    const std::string& path() const { return path_; }
    int frames() const { return movie_.frames(); }

    // Waits for a calculation to record `doc` into `path`.
    void arm(const CZelDoc& doc, const std::string& path);
    // Called often on the user-interface thread: an armed recording begins when a calculation
    // runs; a recording ends when its case has ended or the calculation has stopped. Returns
    // false with the message in `error` when ending the movie failed.
    bool poll(const RunState& run, std::string& error);
    // A graph window has drawn `picture` of `doc`: a frame when it is the window recorded. False
    // with the message when the movie cannot take it (the recording has then ended).
    bool frameDrawn(const CZelDoc& doc, const QImage& picture, std::string& error);
    // Ends the recording: the movie of the frames so far in place of the file (nothing when no
    // frame came). False with the message when that failed.
    bool stop(std::string& error);
    // The document is going: the recording ends as stop() ends it.
    bool documentClosing(const CZelDoc& doc, std::string& error);

  private:
    void reset();

    Phase phase_ = Phase::Idle;
    const CZelDoc* doc_ = nullptr;
    std::string path_;
    int caseIndex_ = 0;  // the case recorded
    MovieFile movie_;
    QImage frame_;  // the movie's size, Format_RGB32
};

// The message of a movie that could not be written, as the program says it of its files.
std::string MovieFailureMessage(const std::string& path, const std::string& reason);
