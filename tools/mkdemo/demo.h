// The whole demo data folder.
#pragma once

#include <string>

namespace demo {

// Writes every file of the demo folder into dir (created if missing); with
// previewDir set, also contact sheets of the art there. Returns false and
// prints the reason when a file cannot be written.
bool writeDemo(const std::string& dir, const std::string& previewDir);

}  // namespace demo
