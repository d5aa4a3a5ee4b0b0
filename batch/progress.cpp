/*
 * Reports how far a batch run is, from calls made by several workers at once. Running cases call
 * `step`, which may skip a drawing, and ended cases call `caseDone`, which counts them. The count,
 * the stream and the drawn flag are shared under one mutex, while the time of the next drawing is
 * atomic so that it can be read without it. `finish` comes last, to leave the bar's line.
 */
#include "batch/progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "model/number_text.h"

// Looks at the process's stderr, so the mode fits a Progress that writes there.
ProgressMode ProgressModeFor(bool quiet) {
    if (quiet) {
        return ProgressMode::Quiet;
    }
    return isatty(STDERR_FILENO) ? ProgressMode::Bar : ProgressMode::Lines;
}

Progress::Progress(std::ostream& out, ProgressMode mode, std::size_t cases)
    : out_(out), mode_(mode), cases_(cases) {}

std::string ProgressBarText(std::size_t done, std::size_t total, int width) {
    // Rounds down and stops at the width: 3 of 8 cases at width 24 fill 9 places and leave 15
    // dots. A total of 0 gives an empty bar instead of a division by zero.
    const std::size_t filled =
        total == 0 ? 0
                   : std::min<std::size_t>(width, done * static_cast<std::size_t>(width) / total);
    return "[" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
}

std::string DurationText(double seconds) {
    // Rounded before the unit is chosen, so 59.6 becomes "1 min 0 s", not "60 s". 7850 gives "2 h
    // 10 min", the rest of the seconds being dropped.
    const long long s = std::llround(std::max(seconds, 0.0));
    if (s < 60) {
        return formatInt(s) + " s";
    }
    if (s < 3600) {
        return formatInt(s / 60) + " min " + formatInt(s % 60) + " s";
    }
    return formatInt(s / 3600) + " h " + formatInt(s % 3600 / 60) + " min";
}

std::string Progress::timeLeftText() const {
    if (done_ == 0) {
        return "time left unknown";
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    // Wall time per finished case times the cases left: 2 of 8 done after 60 s gives 30 s each and
    // "3 min 0 s left". Cases running side by side are thus already accounted for.
    return DurationText(elapsed / static_cast<double>(done_) *
                        static_cast<double>(cases_ - done_)) +
           " left";
}

namespace {

std::string MsText(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", ms);
    return text;
}

}  // namespace

// The caller holds the mutex. The carriage return redraws over the old line, and the trailing
// spaces cover the end of a slightly longer one.
void Progress::drawBar(int step, double msPerStep) {
    // Capped, so that after the last case the text does not count past the total.
    const std::size_t current = std::min(done_ + 1, cases_);
    out_ << "\r" << ProgressBarText(done_, cases_, 24) << " case " << current << " of " << cases_
         << "  step " << step << "  " << MsText(msPerStep) << " ms/step  " << timeLeftText()
         << "   " << std::flush;
    drawn_ = true;
}

void Progress::step(int step, double msPerStep) {
    if (mode_ != ProgressMode::Bar) {
        return;
    }
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    // Tested before the lock, so most calls cost a clock reading and an atomic load.
    if (now < nextDrawNs_.load(std::memory_order_relaxed)) {
        return;
    }
    // A worker does not wait to draw: if another holds the mutex, this drawing is dropped and a
    // later step makes up for it.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    // 100 million nanoseconds, a tenth of a second.
    nextDrawNs_ = now + 100'000'000;
    drawBar(step, msPerStep);
}

void Progress::caseDone(int caseNumber, int steps, double ms) {
    if (mode_ == ProgressMode::Quiet) {
        return;
    }
    // Waits for the lock, unlike `step`, because a finished case must be counted.
    std::lock_guard lock(mutex_);
    ++done_;
    // A case that ended without a step shows 0 ms per step.
    const double msPerStep = steps > 0 ? ms / steps : 0;
    if (mode_ == ProgressMode::Bar) {
        drawBar(steps, msPerStep);
        return;
    }
    out_ << "case " << caseNumber << " done (" << done_ << " of " << cases_ << "): " << steps
         << " steps, " << MsText(msPerStep) << " ms/step, " << timeLeftText() << "\n"
         << std::flush;
}

void Progress::finish() {
    std::lock_guard lock(mutex_);
    if (drawn_) {
        out_ << "\n" << std::flush;
        // Cleared so that a second call adds no further empty line.
        drawn_ = false;
    }
}
