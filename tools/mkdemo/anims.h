// The sample animations, as KAF file images: the pistol raised, idling,
// fired and reloaded; the shotgun fired and pumped, and loaded; a swap
// between the two; aiming through a scope and taking a hit.
#pragma once

#include <string>
#include <vector>

namespace demo {

struct Animation {
    std::string file;  // "RAISE.KAF", ...
    std::vector<uint8_t> bytes;
};

std::vector<Animation> buildAnimations();

}  // namespace demo
