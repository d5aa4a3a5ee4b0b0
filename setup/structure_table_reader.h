#pragma once

// The structure table (".txt"): a point list, a row list or a region table, told apart by the
// number of tab-separated fields on the first line. The first line is the first record; after
// it any white space separates the numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
