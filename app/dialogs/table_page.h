#pragma once

// The table pages of the structure and strength editors: one line of column heads (some grouped
// under a common head), one line per row of the table, and which page of how many this is.

#include <QString>

#include <vector>

#include "app/dialogs/dialog_form.h"

struct PageColumn {
    const char* head;       // the column's own head
    const char* groupHead;  // a head over this and the next columns with the same one, or null
    const char* field;      // the field name of the column; null: shown for orientation only
};

// Adds the table under the form's body: the first column holds each row's number, then one
// column per entry of `columns` with `values[row][column]`.
void addPageTable(DialogForm& form, const std::vector<PageColumn>& columns,
                  const std::vector<int>& rowNumbers,
                  const std::vector<std::vector<double>>& values, int page, int pageCount);

// The name of the field of `column` on row `rowOnPage` (0-based) of the page.
QString pageFieldName(const char* column, std::size_t rowOnPage);

// "Page 2 of 3".
QString pageText(int page, int pageCount);
