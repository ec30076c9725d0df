// The JSON text form of a KAF file: every byte of the file in a readable,
// stable order, so that files can be kept in version control, a change of
// one layer shows as a small text diff, and build(dump(x)) gives x back byte
// for byte for every file the editor accepts.
//
//   {
//     "version": 512, "reserved6": "0000",
//     "ticksPerFrame": 5, "duration": 10, "originX": 160, "originY": 199,
//     "reserved28": "0000000000000000",
//     "frames": [
//       { "frame": 1, "trigger": 0,
//         "sound": { "id": 0, "priority": 0, "mute": 0, "range": 0, "reserved": 0 },
//         "layers": [
//           { "layer": 1, "tile": 12, "x": 0, "y": -40, "zoom": 65536, "flags": 17,
//             "flagNames": ["translucent", "corner"], "shade": 0, "pal": 0, "angle": 0 },
//           null, null, null, null, null, null, null ] } ],
//     "trailing": "..."
//   }
//
// A layer whose 24 bytes are all zero is null; "frame", "layer" and
// "flagNames" only help the reader (build checks that they agree); bytes
// after the last frame are "trailing" (hex, left out when there are none).
// A file of another format version, which the editor opens as an empty
// animation, is kept as { "image": "hex of every byte after the signature" }.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The names of the layer flags set in flags: "translucent" (1), "flip-y"
// (4), "corner" (16), "translucent-2" (32), "flip-x" (256), and "bit-N" for
// any other bit N.
std::vector<std::string> kafFlagNames(int32_t flags);

// The JSON form of a file image that kafCheckImage accepts.
nlohmann::ordered_json kafToJson(const std::vector<uint8_t>& image);

// Parses JSON text as build reads it: nesting deeper than kJsonMaxDepth and
// numbers out of range are refused like syntax errors. false with the reason
// and its place in *error ("is not JSON kaftool can read: line 1, column 2:
// number 1e999 is out of range", "is not JSON: parse error at line 1, ...").
constexpr int kJsonMaxDepth = 64;  // the form itself nests 4 deep
bool kafParseJson(const uint8_t* text, size_t size, nlohmann::json* doc, std::string* error);

// The file image the JSON form describes. false when it does not describe a
// file the editor accepts; then *problems holds one line for each error,
// naming the frame, the layer and the field ("frame 3 layer 2: zoom: ...").
bool kafFromJson(const nlohmann::json& doc, std::vector<uint8_t>* image, std::vector<std::string>* problems);
