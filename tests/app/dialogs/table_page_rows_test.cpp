// The strength pages: each row's region number and position stand beside the row's fields, also
// when a refused field shows its prompt under it and the row grows.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "app/dialogs/qt_dialogs.h"
#include "keyboard_driver.h"

namespace {

QLabel* LabelWithText(QWidget& window, const QString& text) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// The vertical middle of a widget's text line, in the window's coordinates.
int MiddleOf(QWidget& window, QWidget& widget) {
    return widget.mapTo(&window, QPoint(0, widget.height() / 2)).y();
}

void ExpectRowsBesideTheirFields(QWidget& w) {
    const std::pair<const char*, const char*> rows[] = {
        {"1", "10000"}, {"2", "10200"}, {"3", "10350"}};
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].second);
        auto* field = w.findChild<QLineEdit*>(QStringLiteral("start%1").arg(r + 1));
        QLabel* number = LabelWithText(w, QString::fromUtf8(rows[r].first));
        QLabel* position = LabelWithText(w, QString::fromUtf8(rows[r].second));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(number, nullptr);
        ASSERT_NE(position, nullptr);
        const int middle = MiddleOf(w, *field);
        EXPECT_NEAR(MiddleOf(w, *number), middle, 1);
        EXPECT_NEAR(MiddleOf(w, *position), middle, 1);
        // The text sits in the middle of its label.
        EXPECT_TRUE(number->alignment() & Qt::AlignVCenter);
        EXPECT_TRUE(position->alignment() & Qt::AlignVCenter);
    }
}

TEST(TablePageRows, NumbersAndPositionsStandBesideTheirFields) {
    StrengthPageValues shown;
    shown.rows = {{1, 10000, 0, 0, 0}, {2, 10200, 0, 1, 0}, {3, 10350, 0.05, 1, 0.05}};
    shown.page = 1;
    shown.pageCount = 1;
    QtDialogs dialogs(nullptr);
    KeyboardDriver keys;
    keys.then([](QWidget& w) {
        ExpectRowsBesideTheirFields(w);
        typeInto(w, QStringLiteral("start1"), QStringLiteral("abc"));
        pressEnter(w);
        ASSERT_TRUE(w.findChild<QLabel*>(QStringLiteral("start1Prompt"))->isVisible());
        ExpectRowsBesideTheirFields(w);
        pressEscape(w);
    });
    dialogs.strengthPage(shown);
}

}  // namespace
