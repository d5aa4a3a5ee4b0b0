#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Walks a text as a sequence of words (maximal runs of characters other than blank, tab, CR and
// LF) and numbers parsed at the current position. Reading a number does not change the word
// read last. Every read reports failure at the end of the text or when no number parses there.
// The stream only views its text, which must outlive it.
class WordStream {
  public:
    explicit WordStream(std::string_view text) : text_(text) {}

    // Reads the next word into lastWord(); words longer than 99 characters are cut to 99 (the
    // rest of the word is skipped).
    bool readWord();
    // Returns true at once when the word read last equals `keyword`, else reads words until one
    // does. False when the text ends first.
    bool skipTo(std::string_view keyword);
    // Reads the words of the rest of the current line (up to the next CR or LF) joined by single
    // blanks and cut to 99 characters, and leaves the stream at the start of the next line. The
    // word read last becomes empty, so that a following skipTo searches the lines after it.
    std::string readRestOfLine();
    // A real in %g form (sign, digits, point, exponent); finite values only.
    bool readReal(double& value);
    // An optional sign and digits; stops before the first other character ("2.5" gives 2).
    bool readInt(int& value);

    const std::string& lastWord() const { return lastWord_; }
    bool atEnd();

  private:
    void skipSpace();
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string lastWord_;
};
