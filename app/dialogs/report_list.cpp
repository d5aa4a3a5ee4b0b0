/*
 * Builds the list widget for the report and draws its lines with real tab stops through a delegate
 * of its own. One function derives the tab stop from font metrics; painting, measuring, the
 * minimum size and the value told to callers all use it, so columns and widths agree.
 */
#include "app/dialogs/report_list.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

namespace {

// Dialog units are a quarter of the average character width.
constexpr double kTabStopDialogUnits = 200;

// With an average character width of 7 pixels the stop is 200 * 7 / 4 = 350 pixels.
double tabStopFor(const QFontMetrics& metrics) {
    return kTabStopDialogUnits * metrics.averageCharWidth() / 4.0;
}

// Draws each line with its tabs expanded to the list's tab stop.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // With the text removed, the style draws only the background, selection and focus;
        // otherwise the line would appear twice, once without the tab stops.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        QTextOption layout;
        layout.setTabStopDistance(tabStopFor(item.fontMetrics));
        layout.setWrapMode(QTextOption::NoWrap);
        const QRect area = item.rect.adjusted(4, 0, -4, 0);
        // The painter is shared with the other items, so its pen and font are put back afterwards.
        painter->save();
        painter->setPen(item.palette.color(
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(QRectF(area), text, layout);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        const double stop = tabStopFor(option.fontMetrics);
        // Each tab moves on to the next stop; the text after the last one follows it.
        const int tab = text.lastIndexOf(QLatin1Char('\t'));
        const double before = static_cast<double>(text.count(QLatin1Char('\t'))) * stop;
        // Without a tab, lastIndexOf gives -1 and mid(0) is the whole text, so the width is simply
        // that of the line.
        const double after = option.fontMetrics.horizontalAdvance(text.mid(tab + 1));
        // The 8 pixels match the margin of 4 on either side in paint.
        size.setWidth(static_cast<int>(before + after) + 8);
        return size;
    }
};

}  // namespace

QListWidget* makeReportList(const std::vector<std::string>& lines) {
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("reportLines"));
    // setItemDelegate does not take ownership; the list as parent deletes the delegate.
    list->setItemDelegate(new TabStopDelegate(list));
    list->setUniformItemSizes(false);
    for (const std::string& line : lines) {
        list->addItem(QString::fromStdString(line));
    }
    const QFontMetrics metrics = list->fontMetrics();
    // At 7 pixels per character this is 350 * 1.6 = 560 pixels wide, and 20 text lines high.
    list->setMinimumSize(static_cast<int>(tabStopFor(metrics) * 1.6), metrics.height() * 20);
    // The list has no parent yet; the caller has to place it in a layout or delete it.
    return list;
}

double reportTabStop(const QListWidget& list) {
    return tabStopFor(list.fontMetrics());
}
