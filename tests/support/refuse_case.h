#pragma once

// Makes the calculation refuse the case at one bias as it is begun, while in scope, through the
// engine's test hook: a case that fails partway through a run.

#include <cmath>

#include "engine/run/calculation.h"

struct RefuseCaseAtBias {
    explicit RefuseCaseAtBias(double volt) {
        caseStartCheckForTests = [volt](const CaseValues& values, bool) {
            return std::abs(values.volt - volt) < 1e-9
                       ? EngineStatus::refused("The third bias is refused.")
                       : EngineStatus::success();
        };
    }
    ~RefuseCaseAtBias() { caseStartCheckForTests = nullptr; }
    RefuseCaseAtBias(const RefuseCaseAtBias&) = delete;
    RefuseCaseAtBias& operator=(const RefuseCaseAtBias&) = delete;
};
