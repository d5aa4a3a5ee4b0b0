/*
 * Builds a list whose delegate splits each item's text at its first tab and draws the two parts
 * separately. The tab stop is measured from the item's font, so the second column follows the
 * font's size.
 */
#include "app/desktop/report_list.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws an item's text with everything after its first tab starting at the tab stop.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // The style then draws only the background and selection; with the text left in, it would
        // appear twice.
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const int tab = text.indexOf('\t');
        const QRect area = option.rect.adjusted(4, 0, -2, 0);
        painter->save();
        painter->setPen(option.palette.color(
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        // Without a tab the index is -1, for which left() gives the whole text.
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text.left(tab));
        if (tab >= 0) {
            const QRect rest = area.adjusted(ReportTabStopPixels(option.font), 0, 0, 0);
            painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, text.mid(tab + 1));
        }
        painter->restore();
    }
};

}  // namespace

int ReportTabStopPixels(const QFont& font) {
    // Multiplied before dividing to keep the precision: a mean width of 7 gives 7 * 200 / 4 = 350
    // pixels.
    return QFontMetrics(font).averageCharWidth() * kReportTabStopDialogUnits / 4;
}

QListWidget* MakeReportList(const std::vector<std::string>& lines, QWidget* parent) {
    auto* list = new QListWidget(parent);
    // The list does not take ownership of a delegate, so it is made the delegate's parent to have
    // it deleted.
    list->setItemDelegate(new TabStopDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& line : lines) {
        list->addItem(QString::fromStdString(line));
    }
    return list;
}
