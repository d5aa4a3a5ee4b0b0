/*
 * Builds the main window around one action per command row, shared by menus and toolbar, so a
 * change of its state shows in each place at once. A triggered action goes to the application by
 * its command id; the rules' answers come back through updateCommands, run by a timer and whenever
 * a menu opens. Graph windows are kept in a map by document, and adding or removing one also
 * chooses the menu bar. The actions must exist before the toolbar and the menus, which look them
 * up.
 */
#include "app/desktop/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/desktop/child_frame.h"
#include "app/desktop/command_table.h"
#include "app/desktop/menu_layout.h"
#include "app/desktop/program_icons.h"
#include "app/desktop/zel_app.h"
#include "app/desktop/zel_view.h"

namespace {

// How often the toolbar's enabled states follow the run state while nothing else asks.
constexpr int kIdleUpdateMs = 200;

// Marks the items of the window list, which go and come each time the menu opens.
constexpr const char* kWindowListItem = "windowListItem";

// The order of the tests matters: a window list and a submenu also carry the separator id, so
// testing the id first would turn both into plain separators.
void AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries, CMainFrame& frame) {
    for (const MenuEntry& entry : entries) {
        if (entry.windowList) {
            frame.addWindowList(menu);
        } else if (entry.title != nullptr) {
            AddEntries(*menu.addMenu(entry.title), entry.items, frame);
        } else if (entry.id == kSeparator) {
            menu.addSeparator();
        } else {
            menu.addAction(frame.action(entry.id));
        }
    }
}

}  // namespace

CMainFrame::CMainFrame(CZelApp& app) : app_(app) {
    setWindowIcon(ApplicationIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    makeActions();
    makeToolBar();
    // One pane: prompts and readouts replace the idle text while they show.
    idleText_ = new QLabel("Zelmora", this);
    statusBar()->addWidget(idleText_, 1);
    // menuShown_ starts at 0, which is neither menu, so this first call gets past the early return
    // and builds the bar.
    showMenu(kMainMenu);
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { updateCommands(); });
    idle->start(kIdleUpdateMs);
}

void CMainFrame::makeActions() {
    for (const CommandRow& row : CommandTable()) {
        auto* act = new QAction(row.menuText, this);
        act->setStatusTip(row.prompt);
        // An empty tooltip falls back to the prompt. The test reads the first character, so a
        // row's tooltip must not be null.
        act->setToolTip(*row.tooltip != '\0' ? row.tooltip : row.prompt);
        act->setIcon(ToolbarIcon(row.id));
        act->setIconVisibleInMenu(false);
        act->setData(row.id);
        const int id = row.id;
        connect(act, &QAction::triggered, this, [this, id] { app_.runCommand(id); });
        actions_[row.id] = act;
    }
    // updateCommands sets marks on checkable actions only, so a rule's check mark shows just for
    // these ids. Each needs a row in the table, or operator[] would insert a null action.
    for (const int id :
         {kIdRun, kIdUseAllCores, kIdViewElectron1, kIdViewElectron2, kIdToolbar, kIdStatusBar}) {
        actions_[id]->setCheckable(true);
    }
    // The one key of our own, as multiple-document programs have it; the action belongs to the
    // window too, so the key works whichever menu the bar shows.
    QAction* next = actions_.at(kIdNextWindow);
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    addAction(next);
}

void CMainFrame::makeToolBar() {
    toolBar_ = addToolBar("Toolbar");
    toolBar_->setObjectName("toolbar128");
    toolBar_->setIconSize(QSize(kButtonWidth, kButtonHeight));
    toolBar_->setMovable(true);
    for (const int id : ToolbarButtons()) {
        if (id == kSeparator) {
            toolBar_->addSeparator();
        } else {
            toolBar_->addAction(actions_.at(id));
        }
    }
}

QAction* CMainFrame::action(int id) const {
    const auto found = actions_.find(id);
    return found != actions_.end() ? found->second : nullptr;
}

// Opening a second graph window asks for menu 129 again and returns early, so the bar is not
// rebuilt.
void CMainFrame::showMenu(int menu) {
    if (menu == menuShown_) {
        return;
    }
    menuShown_ = menu;
    menuBar()->clear();
    const std::vector<MenuEntry>& entries =
        menu == kMainMenu ? MainMenu128() : GraphWindowMenu129();
    for (const MenuEntry& top : entries) {
        // Nested submenus need no connection of their own: they open from a top-level menu, whose
        // opening has already updated the commands.
        QMenu* sub = menuBar()->addMenu(top.title);
        AddEntries(*sub, top.items, *this);
        // The rules are evaluated whenever a menu opens.
        connect(sub, &QMenu::aboutToShow, this, [this] { updateCommands(); });
    }
}

// Reads the window map, so it has to be called after the map has changed.
void CMainFrame::chooseMenu() {
    showMenu(windows_.empty() ? kMainMenu : kGraphWindowMenu);
}

void CMainFrame::updateCommands() {
    for (const CommandRow& row : CommandTable()) {
        const CommandState state = row.rule(app_.project, app_.run);
        QAction* act = actions_.at(row.id);
        act->setEnabled(state.enabled);
        if (act->isCheckable()) {
            // setChecked does not emit triggered, so updating a mark never runs its command.
            act->setChecked(state.checked);
        }
    }
    // The framework's own check marks: whether the bars show.
    actions_.at(kIdToolbar)->setChecked(toolBar_->isVisibleTo(this));
    // isVisibleTo asks about the bar relative to this window, so both marks stay right while the
    // window itself is hidden. They replace what the rules gave for these two rows.
    actions_.at(kIdStatusBar)->setChecked(statusBar()->isVisibleTo(this));
}

void CMainFrame::showStatusText(const std::string& text) {
    statusBar()->showMessage(QString::fromStdString(text));
}

QString CMainFrame::statusText() const {
    const QString message = statusBar()->currentMessage();
    return message.isEmpty() ? idleText_->text() : message;
}

CChildFrame& CMainFrame::addGraphWindow(CZelDoc& doc) {
    auto* frame = new CChildFrame(app_, doc);
    mdi_->addSubWindow(frame);
    frame->resize(520, 360);
    frame->show();
    // The frame must be in the map before chooseMenu looks, or the first graph window would leave
    // menu 128 in place.
    windows_[&doc] = frame;
    chooseMenu();
    return *frame;
}

void CMainFrame::removeGraphWindow(CZelDoc& doc) {
    // Comes before the early return, so the application hears of the closing even when the
    // document has no window.
    app_.recordingDocumentClosing(doc);
    const auto found = windows_.find(&doc);
    if (found == windows_.end()) {
        return;
    }
    CChildFrame* frame = found->second;
    windows_.erase(found);
    // Qt takes the frame out of the area without deleting it, so the pointer is still good for the
    // next call.
    mdi_->removeSubWindow(frame);
    frame->closeForDocument();
    chooseMenu();
}

// The map is ordered by document address, so the order is taken from the area's creation list.
// Windows of other kinds match no map entry and drop out.
std::vector<CChildFrame*> CMainFrame::graphWindows() const {
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        for (const auto& [doc, frame] : windows_) {
            if (frame == sub) {
                frames.push_back(frame);
            }
        }
    }
    return frames;
}

// An active graph window gives its document. With no current window, or a graph window that has
// lost its document, the most recently created graph window answers, or null when there is none.
CZelDoc* CMainFrame::activeDocument() const {
    QMdiSubWindow* active = mdi_->currentSubWindow();
    if (auto* current = dynamic_cast<CChildFrame*>(active)) {
        if (CZelDoc* doc = current->document()) {
            return doc;
        }
    } else if (active != nullptr) {
        return nullptr;  // a window of another kind (Transmission) is active: no graph is
    }
    const std::vector<CChildFrame*> frames = graphWindows();
    return frames.empty() ? nullptr : frames.back()->document();
}

void CMainFrame::repaintViews() {
    for (const auto& [doc, frame] : windows_) {
        frame->view().update();
    }
}

void CMainFrame::addWindowList(QMenu& menu) {
    QAction* separator = menu.addSeparator();
    // The lambda refers to the menu that sends the signal, so it cannot run after that menu is
    // gone.
    connect(&menu, &QMenu::aboutToShow, this,
            [this, &menu, separator] { listWindows(menu, separator); });
}

void CMainFrame::listWindows(QMenu& menu, QAction* separator) {
    // actions() returns a copy of the list, so items can be removed from the menu during the loop.
    for (QAction* old : menu.actions()) {
        if (old->property(kWindowListItem).toBool()) {
            menu.removeAction(old);
            old->deleteLater();
        }
    }
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    separator->setVisible(!windows.isEmpty());
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        QString title = window->windowTitle();
        // An ampersand in menu text marks the access key, so a title "A&B" becomes "A&&B" to show
        // as written. The title is inserted after the number, so a "%1" inside it stays as it is.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine are chosen by their digit.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction* item = menu.addAction(text);
        item->setProperty(kWindowListItem, true);
        item->setCheckable(true);
        item->setChecked(window == mdi_->currentSubWindow());
        // The window may close between the listing and the click; the pointer is then null and the
        // click does nothing.
        const QPointer<QMdiSubWindow> target(window);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target != nullptr) {
                mdi_->setActiveSubWindow(target);
            }
        });
    }
}

// Ignoring the event keeps the window open when the application declines to close.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (app_.queryClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}
