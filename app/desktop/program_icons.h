#pragma once

// The toolbar buttons (16 × 17 pixels), drawn in code; the application and document icons are
// the dialogs library's pictures, as window icons.

#include <QIcon>

inline constexpr int kButtonWidth = 16;
inline constexpr int kButtonHeight = 17;

QIcon ApplicationIcon();
QIcon DocumentIcon();
// The button picture of a toolbar command; a null icon for a command without one.
QIcon ToolbarIcon(int commandId);
