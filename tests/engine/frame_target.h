// Tests, benchmarks and fuzz targets draw without a display through the
// engine's engineDrawInto.
#pragma once

#include "engine/engine.h"
