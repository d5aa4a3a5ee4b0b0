/*
 * Polls an atomic flag on a timer and runs the repaint callback at most once a tick.
 */
#include "app/desktop/repaint_notifier.h"

RepaintNotifier::RepaintNotifier(std::function<void()> repaint, QObject* parent)
    : QObject(parent), repaint_(std::move(repaint)) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(kIntervalMs);
}

void RepaintNotifier::poll() {
    // Cleared before repainting, so a request made during the repaint is served at the next tick.
    if (!pending_.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    ++repaints_;
    if (repaint_) {
        repaint_();
    }
}
