/*
 * Answers modal windows from a timer, because a command that opens one does not return to the test
 * until the window closes. The timer keeps firing in the window's own event loop; a tick that
 * finds a new visible modal window marks it, records its caption and runs the oldest queued step
 * on it. Steps must therefore be queued before the command is called. The free functions are what
 * steps are built from, and they send their keys to the widget that has the focus, as a real
 * keyboard would.
 */
#include "keyboard_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace {

// Dynamic property set on a window once it is taken up. Without it, a dialog that stays open after
// its step would use up the next window's step on a later tick.
constexpr const char* kAnswered = "keyboardDriverAnswered";

// QTest delivers a key to exactly the widget it is given, so the focused child has to be looked
// up; the window itself serves when no child has the focus.
QWidget& focusTarget(QWidget& window) {
    QWidget* focus = window.focusWidget();
    return focus != nullptr ? *focus : window;
}

}  // namespace

KeyboardDriver::KeyboardDriver() {
    timer_.setInterval(5);
    // The lambda holds this driver's address, which is one reason the class must not be copied.
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start();
}

KeyboardDriver::~KeyboardDriver() {
    if (!steps_.empty()) {
        ADD_FAILURE() << steps_.size() << " window(s) expected but never opened";
    }
}

KeyboardDriver& KeyboardDriver::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

KeyboardDriver& KeyboardDriver::ok(int times) {
    for (int i = 0; i < times; ++i) {
        then(pressEnter);
    }
    return *this;
}

KeyboardDriver& KeyboardDriver::cancel(int times) {
    for (int i = 0; i < times; ++i) {
        then(pressEscape);
    }
    return *this;
}

void KeyboardDriver::answer() {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || !window->isVisible() || window->property(kAnswered).toBool()) {
        return;
    }
    // Marked before the waiting and the step, so the window counts as taken even if the step ends
    // early on a failed assertion.
    window->setProperty(kAnswered, true);
    // Mnemonics and other shortcuts reach only the active window.
    window->activateWindow();
    // A timeout is reported but does not end the answer: the step still runs, so that the window
    // can close and the command can return.
    if (!QTest::qWaitForWindowActive(window, 2000)) {
        ADD_FAILURE() << "window never became active: " << window->windowTitle().toStdString();
    }
    captions.push_back(window->windowTitle().toStdString());
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        messages.push_back(box->text().toStdString());
    }
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected window: " << window->windowTitle().toStdString();
        // Escape closes the surprise window; left open, it would keep the command, and with it the
        // test, waiting.
        pressEscape(*window);
        return;
    }
    const Step step = steps_.front();
    steps_.pop_front();
    step(*window);
}

void tabTo(QWidget& window, const QString& name) {
    // The limit ends the search when the Tab chain wraps round without meeting the name. A field
    // that already has the focus needs no Tab at all.
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = window.focusWidget();
        if (focus != nullptr && focus->objectName() == name) {
            return;
        }
        QTest::keyClick(&focusTarget(window), Qt::Key_Tab);
    }
    ADD_FAILURE() << "Tab never reaches " << name.toStdString() << " in "
                  << window.windowTitle().toStdString();
}

void typeInto(QWidget& window, const QString& name, const QString& text) {
    tabTo(window, name);
    QWidget& field = focusTarget(window);
    // Select all first, so that the typed text replaces the field's content instead of being added
    // to it.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&field, text);
}

void pressEnter(QWidget& window) {
    QTest::keyClick(&focusTarget(window), Qt::Key_Return);
}

void pressEscape(QWidget& window) {
    QTest::keyClick(&focusTarget(window), Qt::Key_Escape);
}

// For example "&Left" gives 'l'; a text without '&', or with '&' as its last character, gives the
// null character.
QChar mnemonicOf(const QString& text) {
    const int at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

void pressMnemonic(QWidget& window, const QString& name) {
    QWidget* control = window.findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name.toStdString();
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* label = qobject_cast<QLabel*>(control);
    const QChar letter = mnemonicOf(button != nullptr  ? button->text()
                                    : label != nullptr ? label->text()
                                                       : QString());
    ASSERT_FALSE(letter.isNull()) << "no mnemonic on " << name.toStdString();
    QTest::keyClick(&focusTarget(window), letter.toLatin1(), Qt::AltModifier);
    // Only checkable buttons are waited for; for a label or a plain button the key press is the
    // last act.
    if (button != nullptr && button->isCheckable()) {
        // A button's mnemonic clicks it after a short animation.
        EXPECT_TRUE(QTest::qWaitFor([button] { return button->isChecked(); }, 2000))
            << name.toStdString() << " not checked by its mnemonic";
    }
}
