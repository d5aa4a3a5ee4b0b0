/*
 * Turns summary text into parallel x and value lists and draws them as one curve. ReadSummaryPlot
 * loads the file, lets ParseSummaryPlot fill the lists, then adds the title. A failure returns
 * before the plot is changed, so the caller's earlier contents survive. DrawSummaryPlot sorts an
 * index list and leaves the plot in file order.
 */
#include "views/summary_plot.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "formats/summary_csv.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "views/curve_plot.h"

Status ParseSummaryPlot(std::string_view text, SummaryPlot& plot) {
    SummaryTable table;
    if (Status parsed = ParseSummaryTable(text, table); !parsed) {
        return parsed;
    }
    const std::vector<std::vector<double>>& rows = table.rows;
    const std::size_t columns = table.columns.size();
    // The swept columns lie between the case number and the value.
    std::size_t xColumn = 0;
    int varying = 0;
    // Written as c + 1 < columns because the unsigned columns - 1 would wrap round for an empty
    // header.
    for (std::size_t c = 1; c + 1 < columns; ++c) {
        // Runs only for an existing row, so rows[0] is not read when the table has none.
        const auto differs = [&](const std::vector<double>& row) { return row[c] != rows[0][c]; };
        if (std::any_of(rows.begin(), rows.end(), differs)) {
            ++varying;
            xColumn = c;
        }
    }
    // With several varying columns xColumn holds the last of them, so it has to go back to 0, the
    // case number.
    if (varying != 1) {
        xColumn = 0;
    }
    plot.xColumn = table.columns[xColumn];
    plot.x.clear();
    plot.value.clear();
    for (const auto& row : rows) {
        plot.x.push_back(row[xColumn]);
        plot.value.push_back(row.back());
    }
    return Status::success();
}

Status ReadSummaryPlot(const std::string& path, SummaryPlot& plot) {
    std::string text;
    if (!readWholeFile(path, text)) {
        return Status::refused("cannot be read");
    }
    if (Status parsed = ParseSummaryPlot(text, plot); !parsed) {
        return parsed;
    }
    // Set here because the parser leaves the title alone; "runs/A-summary.csv" gives "A-summary".
    plot.title = std::filesystem::path(path).stem().string();
    return Status::success();
}

void DrawSummaryPlot(const SummaryPlot& plot, Canvas& canvas) {
    // The shorter list sets the count, so lists of unequal length are not read past their end.
    const std::size_t n = std::min(plot.x.size(), plot.value.size());
    // Points from left to right; cases of equal x keep the file's order.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // For x = 3, 1, 3 the order becomes 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return plot.x[a] < plot.x[b]; });
    PlotCurve curve{plot.title, kSummaryPen, {}, {}, {}};
    for (const std::size_t k : order) {
        curve.x.push_back(plot.x[k]);
        curve.y.push_back(plot.value[k]);
    }
    CurvePicture picture;
    const std::string against = "value against " + plot.xColumn;
    picture.titles = {plot.title + ": " + against + ", " + formatInt(static_cast<long long>(n)) +
                          (n == 1 ? " case" : " cases"),
                      plot.title + ": " + against, against};
    picture.xTitle = plot.xColumn;
    picture.yTitle = "value";
    picture.crossOnPoints = true;
    // Case numbers and the indices of the potential and strength combinations count.
    picture.xWhole = plot.xColumn == "case" || plot.xColumn.ends_with("_index");
    if (n > 0) {
        picture.curves.push_back(std::move(curve));
    }
    DrawCurvePicture(picture, canvas);
}
