#pragma once

// The main window: the menu bar (menu 128 while no graph window is open, 129 while one is), the
// toolbar, the status bar whose one message pane shows prompts and readouts, and the MDI area of
// the graph windows. Everything is built from the command table.

#include <QMainWindow>
#include <map>
#include <vector>

#include "graphs/document_list.h"
#include "graphs/zel_doc.h"
#include "views/readouts.h"

class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QToolBar;
class CChildFrame;
class CZelApp;
class CZelView;

inline constexpr int kMainMenu = 128;
inline constexpr int kGraphWindowMenu = 129;

class CMainFrame : public QMainWindow, public StatusTextSink, public DocumentListener {
  public:
    explicit CMainFrame(CZelApp& app);

    // The action of a command of the table (shared by both menus and the toolbar).
    QAction* action(int id) const;
    // Evaluates every enable rule and check mark now.
    void updateCommands();
    // 128 or 129: the menu the bar shows.
    int menuShown() const { return menuShown_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMdiArea* mdiArea() const { return mdi_; }

    void showStatusText(const std::string& text) override;
    QString statusText() const;

    // Graph windows.
    CChildFrame& addGraphWindow(CZelDoc& doc);
    void removeGraphWindow(CZelDoc& doc);
    // DocumentListener: a document's window comes and goes with it.
    void documentCreated(CZelDoc& doc) override { addGraphWindow(doc); }
    void documentClosing(CZelDoc& doc) override { removeGraphWindow(doc); }
    void documentClosed() override {}
    std::vector<CChildFrame*> graphWindows() const;
    // The active (or else the most recent) graph window's document.
    CZelDoc* activeDocument() const;
    // Asks every graph view to repaint (coalesced by Qt).
    void repaintViews();
    // Puts the list of the open windows at the end of `menu`, brought up to date whenever the
    // menu opens.
    void addWindowList(QMenu& menu);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void makeActions();
    void makeToolBar();
    void showMenu(int menu);
    void chooseMenu();
    void listWindows(QMenu& menu, QAction* separator);

    CZelApp& app_;
    std::map<int, QAction*> actions_;
    QToolBar* toolBar_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* idleText_ = nullptr;
    int menuShown_ = 0;
    std::map<const CZelDoc*, CChildFrame*> windows_;
};
