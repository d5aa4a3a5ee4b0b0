/*
 * Takes one graph document through three phases: arm() names it and the file, poll() begins and
 * ends the recording from the run state, and frameDrawn() adds pictures in between. The movie is
 * opened at the first picture, which fixes its size.
 */
#include "app/desktop/movie_recording.h"

#include <QPainter>

#include "app/movie/movie_frames.h"

void MovieRecording::arm(const CZelDoc& doc, const std::string& path) {
    // Discards a movie still being written; stop() is the call that keeps its frames.
    movie_.abandon();
    phase_ = Phase::Armed;
    doc_ = &doc;
    path_ = path;
}

bool MovieRecording::poll(const RunState& run, std::string& error) {
    // A calculation whose last case has ended counts as finished until Quit: nothing to record.
    const bool calculating = run.stopped.load() == 0 && run.moreCases.load() == 1;
    if (phase_ == Phase::Armed && calculating) {
        phase_ = Phase::Recording;
        caseIndex_ = run.caseIndex;
        return true;
    }
    // A recording begun at case 2 ends at the first poll that sees case 3, even though the
    // calculation goes on.
    if (phase_ == Phase::Recording && (!calculating || run.caseIndex != caseIndex_)) {
        return stop(error);
    }
    return true;
}

bool MovieRecording::frameDrawn(const CZelDoc& doc, const QImage& picture, std::string& error) {
    if (phase_ != Phase::Recording || &doc != doc_ || picture.isNull()) {
        return true;
    }
    if (!movie_.isOpen()) {
        // The movie takes the window's size, rounded down to even sides for MP4 and WebM.
        const int width = std::max(2, picture.width() & ~1);
        // A height of 361 becomes 360; 1 becomes 0 and is raised to 2.
        const int height = std::max(2, picture.height() & ~1);
        if (!movie_.open(path_, MovieSettings{width, height, kRecordedFramesPerSecond}, error)) {
            error = MovieFailureMessage(path_, MovieFailureReason(path_, error));
            reset();
            return false;
        }
        frame_ = QImage(width, height, QImage::Format_RGB32);
    }
    // A picture larger only by its odd row or column is drawn unscaled and cut, as 521 by 361 onto
    // 520 by 360. Other sizes are stretched to fill the frame.
    if (picture.size() == frame_.size() + QSize(picture.width() & 1, picture.height() & 1)) {
        QPainter painter(&frame_);
        painter.drawImage(0, 0, picture);
    } else {
        QPainter painter(&frame_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame_.rect(), picture);
    }
    if (!AddMovieFrame(movie_, frame_, error)) {
        error = MovieFailureMessage(path_, MovieFailureReason(path_, error));
        reset();
        return false;
    }
    return true;
}

bool MovieRecording::stop(std::string& error) {
    bool done = true;
    if (movie_.isOpen() && !movie_.finish(error)) {
        error = MovieFailureMessage(path_, MovieFailureReason(path_, error));
        done = false;
    }
    reset();
    return done;
}

bool MovieRecording::documentClosing(const CZelDoc& doc, std::string& error) {
    return &doc == doc_ ? stop(error) : true;
}

// path_ is kept, so path() still names the file afterwards.
void MovieRecording::reset() {
    movie_.abandon();
    phase_ = Phase::Idle;
    doc_ = nullptr;
    frame_ = QImage();
}

std::string MovieFailureMessage(const std::string& path, const std::string& reason) {
    return "The movie could not be saved as " + path + ": " + reason +
           ". Any earlier file of that name is unchanged.";
}
