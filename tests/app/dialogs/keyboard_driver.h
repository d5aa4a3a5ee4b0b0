#pragma once

// Answers the modal windows a command opens, by keyboard, one queued step per window in the
// order they open. Message boxes are answered like any window; their texts are recorded. A window
// with no step left fails the test and is cancelled; steps never used fail it too.

#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class KeyboardDriver {
  public:
    using Step = std::function<void(QWidget& window)>;

    KeyboardDriver();
    ~KeyboardDriver();
    KeyboardDriver(const KeyboardDriver&) = delete;
    KeyboardDriver& operator=(const KeyboardDriver&) = delete;

    KeyboardDriver& then(Step step);
    // Shorthands: Enter (OK) or Escape (Cancel) on `times` windows in a row.
    KeyboardDriver& ok(int times = 1);
    KeyboardDriver& cancel(int times = 1);

    std::vector<std::string> captions;  // of every window answered, in order
    std::vector<std::string> messages;  // the texts of the message boxes among them

  private:
    void answer();

    QTimer timer_;
    std::deque<Step> steps_;
};

// Moves the focus by Tab to the widget named `name` (fails the test if Tab never reaches it).
void tabTo(QWidget& window, const QString& name);
// Tabs to the field, selects its text and types `text` over it.
void typeInto(QWidget& window, const QString& name, const QString& text);
void pressEnter(QWidget& window);
void pressEscape(QWidget& window);
// Alt + the mnemonic letter of the button or label named `name`.
void pressMnemonic(QWidget& window, const QString& name);
// The letter after '&' in a control's text, or 0.
QChar mnemonicOf(const QString& text);
