/*
 * Records drawing calls by appending one line of text per call to a single string, which take()
 * hands over.
 */
#include "web/command_canvas.h"

void CommandCanvas::numbers(char op, std::initializer_list<int> values) {
    lines_ += op;
    for (int v : values) {
        lines_ += ' ';
        lines_ += std::to_string(v);
    }
    lines_ += '\n';
}

void CommandCanvas::clear() {
    lines_ += "C\n";
}

void CommandCanvas::setPen(PenColour colour) {
    numbers('P', {colour.red, colour.green, colour.blue});
}

void CommandCanvas::moveTo(int x, int y) {
    numbers('M', {x, y});
}

void CommandCanvas::lineTo(int x, int y) {
    numbers('L', {x, y});
}

void CommandCanvas::text(int x, int y, const std::string& text) {
    lines_ += "T " + std::to_string(x) + " " + std::to_string(y) + " ";
    for (char c : text) {
        // A line break inside the text would end the command early, so each becomes a space.
        lines_ += c == '\n' || c == '\r' ? ' ' : c;
    }
    lines_ += '\n';
}

void CommandCanvas::rectangle(int left, int top, int right, int bottom) {
    numbers('R', {left, top, right, bottom});
}

std::string CommandCanvas::take() {
    std::string taken;
    // Swapping with an empty string hands over the text without copying and leaves lines_ empty.
    taken.swap(lines_);
    return taken;
}
