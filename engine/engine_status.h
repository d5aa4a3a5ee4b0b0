#pragma once

#include "model/status.h"

// The engine's operations report through the common status record.
using EngineStatus = Status;
