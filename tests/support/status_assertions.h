#pragma once

// EXPECT_TRUE(Succeeded(f())): passes when the status is ok, and shows its message when not.

#include <gtest/gtest.h>

#include "model/status.h"

inline ::testing::AssertionResult Succeeded(const Status& status) {
    if (status) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << status.message;
}
