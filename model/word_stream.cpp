/*
 * Splits a viewed text into words and numbers with one cursor, pos_, that only moves forward. Word
 * reads keep their result in lastWord_, which skipTo tests before it advances. The number reads
 * scan ahead on a local index and move pos_ past the number only after the conversion succeeds, so
 * text that is no number can still be read as a word afterwards.
 */
#include "model/word_stream.h"

#include <charconv>
#include <cmath>

#include "model/real_chars.h"
#include "model/text_limits.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void WordStream::skipSpace() {
    while (pos_ < text_.size() && isSpace(text_[pos_])) {
        ++pos_;
    }
}

bool WordStream::atEnd() {
    skipSpace();
    return pos_ >= text_.size();
}

bool WordStream::readWord() {
    skipSpace();
    if (pos_ >= text_.size()) {
        return false;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_])) {
        ++pos_;
    }
    // Only the stored word is cut. pos_ is already past the whole run, so the tail of a long word
    // never comes back as a word of its own.
    lastWord_ = cutToTextLimit(text_.substr(start, pos_ - start));
    return true;
}

std::string WordStream::readRestOfLine() {
    std::string words;
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') {
        if (text_[pos_] == ' ' || text_[pos_] == '\t') {
            ++pos_;
            continue;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_])) {
            ++pos_;
        }
        // Once the limit is reached, words are still stepped over to find the line end but no
        // longer appended. The last append may overshoot; the final cut trims it.
        if (words.size() < kTextLimit) {
            if (!words.empty()) {
                words += ' ';
            }
            words += text_.substr(start, pos_ - start);
        }
    }
    // CR, LF and CR LF each end one line, so a blank line is not swallowed: the next call returns
    // an empty string for it.
    if (pos_ < text_.size() && text_[pos_] == '\r') {
        ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '\n') {
        ++pos_;
    }
    lastWord_.clear();
    // A cut may end on the blank between two words.
    std::string cut = cutToTextLimit(words);
    if (!cut.empty() && cut.back() == ' ') {
        cut.pop_back();
    }
    return cut;
}

bool WordStream::skipTo(std::string_view keyword) {
    if (lastWord_ == keyword) {
        return true;
    }
    while (readWord()) {
        if (lastWord_ == keyword) {
            return true;
        }
    }
    return false;
}

bool WordStream::readReal(double& value) {
    skipSpace();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    const std::size_t mantissaStart = p;
    std::size_t digits = 0;
    while (p < text_.size() && isDigit(text_[p])) {
        ++p;
        ++digits;
    }
    if (p < text_.size() && text_[p] == '.') {
        ++p;
        while (p < text_.size() && isDigit(text_[p])) {
            ++p;
            ++digits;
        }
    }
    // "5." and ".5" pass with one digit each; "-" and "." alone are refused.
    if (digits == 0) {
        return false;
    }
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < text_.size() && (text_[q] == '+' || text_[q] == '-')) {
            ++q;
        }
        // An exponent counts only when a digit follows: "2e" gives 2 and leaves the stream at "e".
        if (q < text_.size() && isDigit(text_[q])) {
            while (q < text_.size() && isDigit(text_[q])) {
                ++q;
            }
            p = q;
        }
    }
    double magnitude = 0;
    const char* first = text_.data() + mantissaStart;
    const char* last = text_.data() + p;
    const auto [end, error] = ReadReal(first, last, magnitude);
    if (error != std::errc() || end != last || !std::isfinite(magnitude)) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    pos_ = p;
    return true;
}

bool WordStream::readInt(int& value) {
    skipSpace();
    std::size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        ++p;
    }
    const std::size_t digitsStart = p;
    while (p < text_.size() && isDigit(text_[p])) {
        ++p;
    }
    // Past this check at least one digit was scanned, so text_[pos_] below lies within the text.
    if (p == digitsStart) {
        return false;
    }
    // from_chars takes a leading '-' but not '+'.
    const char* first = text_.data() + pos_ + (text_[pos_] == '+' ? 1 : 0);
    int parsed = 0;
    const auto [end, error] = std::from_chars(first, text_.data() + p, parsed);
    // Digits beyond the range of int end here, with `value` unchanged.
    if (error != std::errc() || end != text_.data() + p) {
        return false;
    }
    value = parsed;
    pos_ = p;
    return true;
}
