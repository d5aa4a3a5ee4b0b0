#pragma once

// The keyboard in Qt's print preview: its toolbar buttons take no focus of their own, so Tab
// only cycles the zoom box and the page field. Every button joins the Tab order (the window is
// made wide enough to show them all) and the Print button answers Ctrl+P as well.

class QPrintPreviewDialog;

void ReachPreviewButtonsByKeyboard(QPrintPreviewDialog& preview);
