// Test programs that draw through the engine with the tile module (declared
// with TILE_HOOKS in kaf_test) register the tile module's engine hooks before
// any test runs, as the editor's start-up does.
#include "tile/tile.h"

namespace {
const bool registered = (tileRegisterEngineHooks(), true);
}  // namespace
