#pragma once

// The tables of the setup editors are shown in pages of three rows; the rest goes on one page
// of two rows or of one row.

#include <vector>

#include "model/project.h"

struct TablePage {
    int firstRow = 1;   // 1-based
    int rowCount = 3;   // 1, 2 or 3
    int number = 1;     // which page this is, 1-based
    int pageCount = 1;  // how many pages the table has
};

std::vector<TablePage> pagesForRows(int rowCount);

// Counts typed into the dialogs are refused above these limits: larger tables could not be
// allocated, and a count that overflows would corrupt the layout.
inline constexpr int kMaxBarrierCount = 10000;  // the spin range of dialog 157
inline constexpr int kMaxTableRows = 100000;    // regions or piecewise-linear rows typed in

// The number of values of a (start, step, stop) sweep: trunc((stop − start) / step + 1.5).
int sweepValueCount(double start, double step, double stop);

// Recomputes the per-region strength counts of the inner regions 2..N−1 and their product.
void updateStrengthCounts(const Project& project, std::vector<int>& counts, int& combinations);
