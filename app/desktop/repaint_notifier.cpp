#include "app/desktop/repaint_notifier.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type kRepaintEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

RepaintNotifier::RepaintNotifier(std::function<void()> repaint, QObject* parent)
    : QObject(parent), repaint_(std::move(repaint)) {
    delay_.setSingleShot(true);
    connect(&delay_, &QTimer::timeout, this, [this] { repaintNow(); });
}

void RepaintNotifier::request() {
    if (!pending_.exchange(true, std::memory_order_acq_rel)) {
        QCoreApplication::postEvent(this, new QEvent(kRepaintEvent));
    }
}

void RepaintNotifier::customEvent(QEvent* event) {
    if (event->type() != kRepaintEvent) {
        QObject::customEvent(event);
        return;
    }
    if (sinceLast_.isValid() && sinceLast_.elapsed() < kMinimumIntervalMs) {
        // Too soon after the last repaint: one more follows when the interval is over, and the
        // requests until then are covered by it (pending stays set).
        if (!delay_.isActive()) {
            delay_.start(static_cast<int>(kMinimumIntervalMs - sinceLast_.elapsed()));
        }
        return;
    }
    repaintNow();
}

void RepaintNotifier::repaintNow() {
    pending_.store(false, std::memory_order_release);
    sinceLast_.restart();
    ++repaints_;
    if (repaint_) {
        repaint_();
    }
}
