#include "app/dialogs/file_filters.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string qtFileFilter(const std::string& pairs) {
    const std::vector<std::string> parts = splitAtBars(pairs);
    std::string filter;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& name = parts[i];
        std::string patterns = parts[i + 1];
        if (name.empty()) {
            break;  // the "||" that ends the list
        }
        // Several patterns are separated by ';' in the list and by blanks in Qt's filters.
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        if (!filter.empty()) {
            filter += ";;";
        }
        // Qt reads the patterns from the last parentheses of the entry.
        const std::string inParentheses = "(" + patterns + ")";
        filter += name;
        if (!endsWith(name, inParentheses)) {
            filter += ' ';
            filter += inParentheses;
        }
    }
    return filter;
}
