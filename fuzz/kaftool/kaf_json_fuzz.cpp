// Takes arbitrary bytes as the JSON form that kaftool build reads: parsing
// must refuse with a reason (too deep, numbers out of range, not JSON) and
// never throw, reading must never fail other than by its problems, a form it accepts must give a
// file the editor accepts, and that file's own form must give it back.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "anim/kaf.h"
#include "kaftool/kafjson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json doc;
    std::string error;
    if (!kafParseJson(data, size, &doc, &error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> image;
    std::vector<std::string> problems;
    if (!kafFromJson(doc, &image, &problems)) {
        if (problems.empty() || !image.empty())
            __builtin_trap();
        return 0;
    }
    if (kafCheckImage(image.data(), static_cast<int64_t>(image.size())) != KafFileCheck::Ok)
        __builtin_trap();
    std::vector<uint8_t> again;
    if (!kafFromJson(nlohmann::json::parse(kafToJson(image).dump()), &again, &problems) || again != image)
        __builtin_trap();
    return 0;
}
