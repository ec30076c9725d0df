// The sample animations: a pistol raise, a pistol shot, a pistol reload and
// a shotgun blast with its pump, as KAF file images.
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
