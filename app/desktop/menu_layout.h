#pragma once

// Where the commands of the table appear: menu 128 (no graph window open), menu 129 (a graph
// window open) and the toolbar, in their order.

#include <vector>

inline constexpr int kSeparator = 0;

// A command (id > 0), a separator (kSeparator), a submenu (title with its items) or the list of
// the open windows.
struct MenuEntry {
    int id = kSeparator;
    const char* title = nullptr;  // submenus only
    std::vector<MenuEntry> items;
    // The open windows, one item each ("&1 Entire Structure", ...) after a separator, the active
    // one checked; filled whenever the menu opens.
    bool windowList = false;
};

// The top-level menus of a menu bar: each a submenu entry.
const std::vector<MenuEntry>& MainMenu128();
const std::vector<MenuEntry>& GraphWindowMenu129();
// Toolbar 128: command ids, kSeparator between groups.
const std::vector<int>& ToolbarButtons();
