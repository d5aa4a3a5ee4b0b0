#pragma once

#include <string>
#include <utility>

// The outcome of an operation that can refuse its input or fail (a file that cannot be read, an
// unusable region table, a packet outside the grid): ok, or failed with a message the caller can
// show. Marked so that a caller cannot drop it unread.
struct [[nodiscard]] Status {
    bool ok = true;
    std::string message;  // why it failed; empty when ok

    static Status success() { return {}; }
    static Status refused(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};
