#pragma once

// The structure table (".txt"): a point list, a row list or a region table, told apart by the
// number of tab-separated fields on the first line. The first line is the first record; after
// it any white space separates the numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_file.h"

// No program of ours writes structure tables; the import takes one of at most kMaxProjectRows
// records (a project cannot hold more regions) of up to nine numbers, each given up to 24 bytes
// with its separator, a real in full precision ("-1.2345678901234567e-308") and a blank. A
// larger file cannot be a table the import could take and is refused before it is read.
inline constexpr std::uint64_t kMaxStructureTableBytes =
    static_cast<std::uint64_t>(kMaxProjectRows + 1) * 9 * 24;

enum class StructureTableLayout {
    PointList = 2,    // z (Å from the end of the left boundary), V (eV)
    RowList = 6,      // zStart, zEnd, vStart, vEnd, mass, strength
    RegionTable = 9,  // number (ignored), z, vStart, vStep, vStop, mass, start, step, stop
};

struct StructureTable {
    StructureTableLayout layout = StructureTableLayout::PointList;
    int fieldsPerRecord = 2;
    std::vector<std::vector<double>> records;  // each of fieldsPerRecord numbers
};

// The field count of a first line: runs of tabs separate fields, a tab before the first field
// counts as one more field, spaces do not separate; only the first 99 characters are examined.
// Tabs at the end of the line have no field after them and do not count.
int countFirstLineFields(std::string_view firstLine);

// Reads a whole table. On failure returns nothing and puts into `problem` what is wrong, as a
// phrase that can follow the file's name ("has no structure table on its first line ...").
std::optional<StructureTable> readStructureTable(std::string_view text, std::string& problem);
