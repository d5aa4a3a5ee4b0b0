#pragma once

#include <string>
#include <utility>

// The outcome of an engine operation that can refuse its input (an unusable region table, a
// packet outside the grid, a norm of zero): ok, or refused with a message the caller can show.
struct EngineStatus {
    bool ok = true;
    std::string message;  // why the input was refused; empty when ok

    static EngineStatus success() { return {}; }
    static EngineStatus refused(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};
