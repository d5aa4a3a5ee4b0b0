#pragma once

// Lets the calculation worker ask for a repaint of the graph windows without touching a widget:
// request() may be called from any thread; the repaints run on the thread that owns the notifier
// (the user-interface thread), coalesced, at most one per kMinimumInterval.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

class RepaintNotifier : public QObject {
  public:
    static constexpr int kMinimumIntervalMs = 15;

    explicit RepaintNotifier(std::function<void()> repaint, QObject* parent = nullptr);

    // Thread-safe and cheap: posts one event unless one is already on its way.
    void request();
    // How many repaints have run (tests and the benchmark read it).
    long long repaints() const { return repaints_; }

  protected:
    void customEvent(QEvent* event) override;

  private:
    void repaintNow();

    std::function<void()> repaint_;
    std::atomic<bool> pending_{false};
    QElapsedTimer sinceLast_;
    QTimer delay_;
    long long repaints_ = 0;
};
