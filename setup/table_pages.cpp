/*
 * Does the arithmetic behind the setup tables: splitting rows into pages and counting the values
 * of sweeps, with counts held within the range of int.
 */
#include "setup/table_pages.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<TablePage> pagesForRows(int rowCount) {
    std::vector<TablePage> pages;
    int first = 1;
    for (; first + 2 <= rowCount; first += 3) {
        pages.push_back({first, 3});
    }
    if (first <= rowCount) {
        pages.push_back({first, rowCount - first + 1});
    }
    for (std::size_t k = 0; k < pages.size(); ++k) {
        pages[k].number = static_cast<int>(k) + 1;
        pages[k].pageCount = static_cast<int>(pages.size());
    }
    return pages;
}

int sweepValueCount(double start, double step, double stop) {
    // The 1.5 is one for the start value and a half against rounding: 0 to 0.3 by 0.1 gives about
    // 4.5, so 4.
    const double count = std::trunc((stop - start) / step + 1.5);
    // Written as a negation so that NaN, from a zero step with start equal to stop, also gives 0.
    if (!(count >= 0)) {
        return 0;
    }
    if (count > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(count);
}

void updateStrengthCounts(const Project& project, std::vector<int>& counts, int& combinations) {
    const int n = project.regionCount;
    long long product = 1;
    // Region r has its count at index r - 1; index 0 stays 0.
    counts.assign(n >= 3 ? static_cast<std::size_t>(n - 1) : 1, 0);
    for (int r = 2; r <= n - 1; ++r) {
        const RegionStrength& s = project.strengths[static_cast<std::size_t>(r)];
        const int count = sweepValueCount(s.start, s.step, s.stop);
        counts[static_cast<std::size_t>(r - 1)] = count;
        // Capping at every step keeps the next multiplication within long long.
        product = std::min<long long>(product * count, std::numeric_limits<int>::max());
    }
    combinations = static_cast<int>(product);
}
