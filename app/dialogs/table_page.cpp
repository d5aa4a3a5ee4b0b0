/*
 * Lays out an editable table in a grid: two lines for the heads, then one line per row, with the
 * row numbers in grid column 0 and table column c in grid column c + 1. The fields are made before
 * the heads, because a head's label leads to the field below it. Names made from column and row
 * are the link by which the dialogs later read the fields.
 */
#include "app/dialogs/table_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "model/number_text.h"

namespace {

// Compares the text, since equal literals may have different addresses. Two columns without a
// group head do not count as a group.
bool sameGroup(const PageColumn& a, const PageColumn& b) {
    return a.groupHead != nullptr && b.groupHead != nullptr &&
           std::strcmp(a.groupHead, b.groupHead) == 0;
}

// A label that stands beside a row's fields for orientation: as high as a field's line, its text
// in the middle, so that it stays beside the line when a refused field's prompt makes the row
// taller.
QLabel* besideFields(const QString& text) {
    QLabel* label = makePlainLabel(text);
    label->setFixedHeight(QLineEdit().sizeHint().height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

// Row 0 of column "mass" gives "mass1", row 1 gives "mass2".
QString pageFieldName(const char* column, std::size_t rowOnPage) {
    return QString::fromUtf8(column) + QString::number(rowOnPage + 1);
}

QString pageText(int page, int pageCount) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}

void addPageTable(DialogForm& form, const std::vector<PageColumn>& columns,
                  const std::vector<int>& rowNumbers,
                  const std::vector<std::vector<double>>& values, int page, int pageCount) {
    auto* grid = new QGridLayout;
    constexpr int kHeadRows = 2;
    grid->addWidget(makePlainLabel(QStringLiteral("Region:")), 0, 0, kHeadRows, 1,
                    Qt::AlignBottom | Qt::AlignHCenter);

    // The fields first, so that each column head can lead to the field of the first row.
    std::vector<QWidget*> firstRow(columns.size(), nullptr);
    for (std::size_t r = 0; r < rowNumbers.size(); ++r) {
        const int line = kHeadRows + static_cast<int>(r);
        grid->addWidget(besideFields(QString::number(rowNumbers[r])), line, 0,
                        Qt::AlignTop | Qt::AlignHCenter);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A missing row or column in `values` shows as 0, so a short list does not lead to a
            // read past its end.
            const double value = r < values.size() && c < values[r].size() ? values[r][c] : 0;
            QWidget* cell = nullptr;
            if (columns[c].field == nullptr) {
                cell = besideFields(QString::fromStdString(formatRealForDialog(value)));
            } else {
                cell = makeRealField(form, pageFieldName(columns[c].field, r), value);
            }
            // Only the first row is remembered; on a page without rows the entries stay null and
            // the heads lead nowhere.
            if (r == 0) {
                firstRow[c] = cell;
            }
            grid->addWidget(cell, line, static_cast<int>(c) + 1, Qt::AlignTop);
        }
    }

    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        const bool grouped = columns[c].groupHead != nullptr;
        // Only the first column of a run adds the common head. For Position, Start, Step, Stop,
        // Mass the run begins at c = 1, grows to a span of 3 and covers grid columns 2 to 4.
        if (grouped && (c == 0 || !sameGroup(columns[c - 1], columns[c]))) {
            std::size_t span = 1;
            while (c + span < columns.size() && sameGroup(columns[c], columns[c + span])) {
                ++span;
            }
            grid->addWidget(makePlainLabel(QString::fromUtf8(columns[c].groupHead)), 0, column, 1,
                            static_cast<int>(span), Qt::AlignHCenter);
        }
        // A column shown for orientation holds labels, which cannot take input, so its head gets
        // no target.
        QWidget* buddy = columns[c].field != nullptr ? firstRow[c] : nullptr;
        QLabel* head = makeLabel(form, columns[c].head, buddy);
        if (grouped) {
            grid->addWidget(head, 1, column, Qt::AlignHCenter | Qt::AlignBottom);
        } else {
            // Without a group head the column's own head takes both head lines.
            grid->addWidget(head, 0, column, kHeadRows, 1, Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
    form.body->addLayout(grid);

    QLabel* position = makePlainLabel(pageText(page, pageCount));
    position->setObjectName(QStringLiteral("pagePosition"));
    form.body->addWidget(position, 0, Qt::AlignRight);
}
