/*
 * Turns the text of a structure table into records of numbers, or into a phrase saying why it
 * cannot. The tabs of the first line alone fix the layout and the record length. After that the
 * whole text, first line included, is cut at blanks into words, and each run of that many words
 * becomes one record. A table is returned only when every word is a number and the last record is
 * complete.
 */
#include "setup/structure_table_reader.h"

#include "model/number_text.h"
#include "model/text_limits.h"
#include "model/word_stream.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The words are views into `text`, so they are valid only while the caller's text is.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        // Blanks at the end of the text leave start equal to i, and no empty word is added.
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// A whole word that is one finite decimal number.
bool parseNumber(std::string_view word, double& value) {
    WordStream in(word);
    return in.readReal(value) && in.atEnd();
}

// The start of a word for a message; bytes that are not printable text show as '?'.
std::string quoted(std::string_view word) {
    constexpr std::size_t kShown = 20;
    std::string shown(word.substr(0, kShown));
    for (char& c : shown) {
        // Where char is signed, a byte of 0x80 or above would be negative and pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            c = '?';
        }
    }
    return "\"" + shown + (word.size() > kShown ? "...\"" : "\"");
}

}  // namespace

int countFirstLineFields(std::string_view firstLine) {
    std::string_view examined = firstLine.substr(0, kTextLimit);
    while (!examined.empty() &&
           (examined.back() == '\t' || examined.back() == '\r' || examined.back() == '\n')) {
        examined.remove_suffix(1);
    }
    if (examined.empty()) {
        return 0;
    }
    int fields = 1;
    for (std::size_t i = 0; i < examined.size(); ++i) {
        // Only the first tab of a run counts: two tabs between "1" and "2" still give 2 fields.
        if (examined[i] == '\t' && (i == 0 || examined[i - 1] != '\t')) {
            ++fields;
        }
    }
    return fields;
}

std::optional<StructureTable> readStructureTable(std::string_view text, std::string& problem) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view firstLine = text.substr(0, lineEnd);
    if (!firstLine.empty() && firstLine.back() == '\r') {
        firstLine.remove_suffix(1);
    }
    const int fields = countFirstLineFields(firstLine);
    StructureTable table;
    table.fieldsPerRecord = fields;
    if (fields == 2) {
        table.layout = StructureTableLayout::PointList;
    } else if (fields == 6) {
        table.layout = StructureTableLayout::RowList;
    } else if (fields == 9) {
        table.layout = StructureTableLayout::RegionTable;
    } else {
        problem = "has " + formatInt(fields) +
                  " tab-separated fields on its first line; a structure table has 2 (points), "
                  "6 (rows) or 9 (regions)";
        return std::nullopt;
    }
    // Tabs gave the field count, but any blank cuts words: "1 2", a tab and "3" make two fields
    // and three words, and are refused.
    if (splitWords(firstLine).size() != static_cast<std::size_t>(fields)) {
        problem = "does not hold one number in each of the " + formatInt(fields) +
                  " fields of its first line";
        return std::nullopt;
    }

    const std::vector<std::string_view> words = splitWords(text);
    std::vector<double> record;
    for (std::size_t k = 0; k < words.size(); ++k) {
        // fields is 2, 6 or 9 by now, never 0. With 6 fields, word k = 13 lies in record 13 / 6 +
        // 1 = 3.
        const long long recordNumber = static_cast<long long>(k / fields) + 1;
        double value = 0;
        if (!parseNumber(words[k], value)) {
            problem = "holds " + quoted(words[k]) + " in record " + formatInt(recordNumber) +
                      ", which is not a number";
            return std::nullopt;
        }
        record.push_back(value);
        if (static_cast<int>(record.size()) == fields) {
            table.records.push_back(std::move(record));
            // A moved-from vector has no promised contents; clear makes it empty for the next
            // record.
            record.clear();
        }
    }
    // With 6 fields and 14 words, two records are stored and two numbers remain: "ends in record 3
    // after 2 of its 6 numbers".
    if (!record.empty()) {
        problem = "ends in record " + formatInt(static_cast<long long>(table.records.size()) + 1) +
                  " after " + formatInt(static_cast<long long>(record.size())) + " of its " +
                  formatInt(fields) + " numbers";
        return std::nullopt;
    }
    // The first line held two words, so there is at least one record here and fewer than two means
    // exactly one.
    if (table.layout == StructureTableLayout::PointList && table.records.size() < 2) {
        problem = "holds a single point; a point list needs at least two";
        return std::nullopt;
    }
    return table;
}
