// The demo's setup file KAFEDIT.CNF, in the setup file's own syntax.
#pragma once

#include <string>

namespace demo {

// Every section the editor reads: screen, sound (effects on, music off),
// controls with mouse mappings, the archive and tile names, the demo
// backgrounds shown, the game options and the key definitions.
std::string setupText();

}  // namespace demo
