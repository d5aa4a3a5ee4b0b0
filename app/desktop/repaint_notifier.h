#pragma once

// Lets the calculation worker ask for a repaint of the graph windows without touching a widget or
// Qt's event queue: request() only sets an atomic flag, from any thread; a timer of the
// user-interface thread looks at it every kIntervalMs and then repaints once, however many
// requests came in meanwhile.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

class RepaintNotifier : public QObject {
  public:
    static constexpr int kIntervalMs = 15;

    explicit RepaintNotifier(std::function<void()> repaint, QObject* parent = nullptr);

    // Thread-safe, allocation-free and never blocks.
    void request() { pending_.store(true, std::memory_order_release); }
    // How many repaints have run (tests and the benchmark read it).
    long long repaints() const { return repaints_; }

  private:
    void poll();

    std::function<void()> repaint_;
    std::atomic<bool> pending_{false};
    QTimer timer_;
    long long repaints_ = 0;
};
