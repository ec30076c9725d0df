/*
 * Converts animation files to JSON and back. kafToJson writes a version 2 image field by field and
 * anything else as one hex string; kafFromJson takes either form, from a document such as
 * kafParseJson yields. FieldReader does the checking on the way back: one reader for each JSON
 * object records the fields asked for and adds to a problem list shared by the whole document, so
 * that one run can report many mistakes. Reserved and trailing bytes travel as hex so that they
 * survive the round trip. An image is handed out only when the problem list stays empty.
 */
#include "kaftool/kafjson.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "anim/kaf.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// "line L, column C" of the byte at offset in text.
std::string placeOf(const uint8_t* text, size_t size, size_t offset)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < size; i++) {
        if (text[i] == '\n') {
            line++;
            column = 1;
        } else {
            column++;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the nesting first goes deeper than kJsonMaxDepth, brackets inside
// strings not counted.
size_t tooDeepAt(const uint8_t* text, size_t size)
{
    // Runs only after the parser has given up on the depth, since its callback is told no offset.
    // The opening bracket that takes depth past the limit is the one the callback refuses, so the
    // place matches.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; i++) {
        uint8_t c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                i++;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kJsonMaxDepth)
                return i;
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return size;
}

// Thrown from the parser's callback to leave the parse at once; a type of its own keeps it apart
// from the JSON library's exceptions.
struct TooDeep {};

struct FlagName {
    int32_t bit;
    const char* name;
};
// The order here is the order of the names in the output; a set bit missing here still gets a name
// from its number in kafFlagNames.
constexpr FlagName kFlagNames[] = {
    {kLayerTranslucent, "translucent"},    {kLayerFlipY, "flip-y"}, {kLayerCorner, "corner"},
    {kLayerTranslucent2, "translucent-2"}, {kLayerFlipX, "flip-x"},
};

std::string hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; i++) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool allZero(const void* data, size_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

ordered_json layerToJson(const TILE_FRAME& layer, int number)
{
    // Only a layer whose every byte is zero becomes null. One with tile 0 but, say, a zoom is
    // written out, as null would lose that value.
    if (allZero(&layer, sizeof layer))
        return nullptr;
    ordered_json j;
    j["layer"] = number;
    j["tile"] = layer.id;
    j["x"] = layer.x;
    j["y"] = layer.y;
    j["zoom"] = layer.zoom;
    j["flags"] = layer.flags;
    // For the reader's eye: layerFromJson takes the value from flags and merely checks that the
    // names agree.
    j["flagNames"] = kafFlagNames(layer.flags);
    j["shade"] = layer.shade;
    j["pal"] = layer.pal;
    j["angle"] = layer.angle;
    return j;
}

ordered_json frameToJson(const FRAMEINFO& frame, int number)
{
    ordered_json j;
    j["frame"] = number;
    j["trigger"] = frame.triggerId;
    ordered_json sound;
    sound["id"] = frame.sound.id;
    sound["priority"] = frame.sound.priority;
    sound["mute"] = frame.sound.mute;
    sound["range"] = frame.sound.range;
    sound["reserved"] = frame.sound.reserved;
    j["sound"] = sound;
    ordered_json layers = ordered_json::array();
    // Empty layers keep their place as null, because frameFromJson wants exactly kMaxLayers
    // entries and takes the layer's number from its position.
    for (int i = 0; i < kMaxLayers; i++)
        layers.push_back(layerToJson(frame.layers[i], i + 1));
    j["layers"] = layers;
    return j;
}

// Reads the fields of one JSON object, collecting a problem for each field
// that is missing, of the wrong kind or out of range, and for each field
// that is not one of the object's.
class FieldReader {
public:
    // Keeps a reference to object and the caller's pointer to problems, so both must outlive the
    // reader. Call isObject first and noOthers last: the lookups expect an object, and noOthers
    // complains of every field not asked for by then.
    FieldReader(const json& object, std::string where, std::vector<std::string>* problems)
        : object(object),
          where(std::move(where)),
          problems(problems)
    {
    }

    // False (with a problem) when the value is not a JSON object.
    bool isObject(const std::string& what)
    {
        if (object.is_object())
            return true;
        problem(what, "must be an object");
        return false;
    }

    // A whole number from lo to hi.
    template <typename T>
    void number(const char* key, int64_t lo, int64_t hi, T* out, bool required = true)
    {
        // Noted before any check, so that a field with a bad value is not reported by noOthers as
        // well. *out changes only when the value is accepted.
        seen.push_back(key);
        auto it = object.find(key);
        if (it == object.end()) {
            if (required)
                problem(key, "is missing");
            return;
        }
        bool whole = it->is_number_integer();
        int64_t v = 0;
        // JSON integers above INT64_MAX are held unsigned and would turn negative in the
        // conversion: 9223372036854775808 would read as the lowest int64_t. A number written 1.0
        // is a floating-point value and is refused too.
        if (whole && it->is_number_unsigned())
            whole = it->get<uint64_t>() <= uint64_t(INT64_MAX);
        if (whole)
            v = it->get<int64_t>();
        if (!whole || v < lo || v > hi) {
            problem(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
                             it->dump());
            return;
        }
        *out = static_cast<T>(v);
    }

    // count bytes as 2 * count hex digits.
    void bytes(const char* key, uint8_t* out, size_t count)
    {
        seen.push_back(key);
        auto it = object.find(key);
        if (it == object.end()) {
            problem(key, "is missing");
            return;
        }
        std::vector<uint8_t> value;
        if (!hexBytes(*it, &value) || value.size() != count) {
            problem(key, "must be " + std::to_string(count * 2) + " hex digits, not " + it->dump());
            return;
        }
        std::memcpy(out, value.data(), count);
    }

    // Any number of bytes as hex digits; false when absent or wrong.
    bool byteString(const char* key, std::vector<uint8_t>* out)
    {
        // An absent field is no problem here but a malformed one is; both give false, so a caller
        // who must tell them apart looks at the problem list.
        seen.push_back(key);
        auto it = object.find(key);
        if (it == object.end())
            return false;
        if (!hexBytes(*it, out)) {
            problem(key, "must be hex digits, two for each byte");
            return false;
        }
        return true;
    }

    // The value of key, or null when absent (noted as a field of the object).
    const json* member(const char* key)
    {
        seen.push_back(key);
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // A label that only helps the reader must agree with the place.
    void label(const char* key, int64_t expected)
    {
        // Starting from the expected number makes an absent label pass, and one of the wrong kind
        // gets only number's message.
        int64_t value = expected;
        number(key, INT64_MIN, INT64_MAX, &value, false);
        if (value != expected)
            problem(key, "is " + std::to_string(value) + " in the place of " + std::to_string(expected));
    }

    // A problem for every field not read.
    void noOthers()
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(seen.begin(), seen.end(), it.key()) == seen.end())
                problem(it.key(), "is not a field here");
        }
    }

    void problem(const std::string& field, const std::string& what)
    {
        // Gives for example "frame 2 layer 3: zoom: is missing"; at the top level where is empty
        // and the text starts with the field.
        problems->push_back((where.empty() ? "" : where + ": ") + field + ": " + what);
    }

private:
    static bool hexBytes(const json& value, std::vector<uint8_t>* out)
    {
        if (!value.is_string())
            return false;
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() % 2)
            return false;
        out->clear();
        for (size_t i = 0; i < text.size(); i += 2) {
            int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            // The first digit is the high half: "1aff" gives the bytes 26 and 255.
            out->push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        return true;
    }

    const json& object;
    std::string where;
    std::vector<std::string>* problems;
    std::vector<std::string> seen;
};

constexpr int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

void layerFromJson(const json& j, const std::string& where, int number, TILE_FRAME* layer,
                   std::vector<std::string>* problems)
{
    *layer = TILE_FRAME{};
    if (j.is_null())
        return;
    FieldReader r(j, where, problems);
    if (!r.isObject("the layer"))
        return;
    r.label("layer", number);
    r.number("tile", kInt32Min, kInt32Max, &layer->id);
    r.number("x", kInt32Min, kInt32Max, &layer->x);
    r.number("y", kInt32Min, kInt32Max, &layer->y);
    r.number("zoom", kInt32Min, kInt32Max, &layer->zoom);
    r.number("flags", kInt32Min, kInt32Max, &layer->flags);
    r.number("shade", INT8_MIN, INT8_MAX, &layer->shade);
    r.number("pal", 0, UINT8_MAX, &layer->pal);
    r.number("angle", 0, UINT16_MAX, &layer->angle);
    // The names may be left out, but if given they must be those of the flags just read, in any
    // order; a repeated or missing name fails because the sorted lists are compared whole.
    if (const json* names = r.member("flagNames")) {
        std::vector<std::string> expected = kafFlagNames(layer->flags), given;
        bool ok = names->is_array();
        for (const json& name : ok ? *names : json::array()) {
            ok = ok && name.is_string();
            if (name.is_string())
                given.push_back(name.get<std::string>());
        }
        std::sort(expected.begin(), expected.end());
        std::sort(given.begin(), given.end());
        if (!ok || given != expected) {
            std::string list;
            for (const std::string& n : kafFlagNames(layer->flags)) {
                if (!list.empty())
                    list += ", ";
                list += n;
            }
            r.problem("flagNames", names->dump() + " does not name the flags " + std::to_string(layer->flags) + " (" +
                                       (list.empty() ? "none" : list) + ")");
        }
    }
    r.noOthers();
}

void frameFromJson(const json& j, int number, FRAMEINFO* frame, std::vector<std::string>* problems)
{
    std::string where = "frame " + std::to_string(number);
    FieldReader r(j, where, problems);
    if (!r.isObject("the frame"))
        return;
    r.label("frame", number);
    r.number("trigger", kInt32Min, kInt32Max, &frame->triggerId);
    if (const json* sound = r.member("sound")) {
        // The nested object gets its own reader, as noOthers judges by the fields that one reader
        // has seen.
        FieldReader s(*sound, where + ": sound", problems);
        if (s.isObject("the sound")) {
            s.number("id", kInt32Min, kInt32Max, &frame->sound.id);
            s.number("priority", 0, UINT8_MAX, &frame->sound.priority);
            s.number("mute", 0, UINT8_MAX, &frame->sound.mute);
            s.number("range", 0, UINT8_MAX, &frame->sound.range);
            s.number("reserved", 0, UINT8_MAX, &frame->sound.reserved);
            s.noOthers();
        }
    } else {
        r.problem("sound", "is missing");
    }
    const json* layers = r.member("layers");
    if (!layers)
        r.problem("layers", "is missing");
    else if (!layers->is_array() || layers->size() != kMaxLayers)
        r.problem("layers", "must be a list of 8 layers (null for an empty one)");
    else
        for (int i = 0; i < kMaxLayers; i++)
            layerFromJson((*layers)[i], where + " layer " + std::to_string(i + 1), i + 1, &frame->layers[i], problems);
    r.noOthers();
}

}  // namespace

std::vector<std::string> kafFlagNames(int32_t flags)
{
    std::vector<std::string> names;
    // Unsigned, so that bit 31 of a negative number can be tested and cleared like the others.
    uint32_t rest = static_cast<uint32_t>(flags);
    for (const FlagName& f : kFlagNames) {
        if (rest & f.bit)
            names.push_back(f.name);
        // A named bit is removed, so the loop below names only what is left: bit 20, if not in the
        // table, becomes "bit-20".
        rest &= ~uint32_t(f.bit);
    }
    for (int bit = 0; bit < 32; bit++) {
        if (rest & (uint32_t(1) << bit))
            names.push_back("bit-" + std::to_string(bit));
    }
    return names;
}

ordered_json kafToJson(const std::vector<uint8_t>& image)
{
    ordered_json j;
    // The version's low byte comes first: 00 02 reads as 0200h, whose high byte 2 selects the form
    // with fields. An image too short to hold a version counts as version 0 and goes out as hex.
    int16_t version = image.size() >= 6 ? int16_t(image[4] | image[5] << 8) : int16_t(0);
    if (image.size() < size_t(kKafHeaderSize) || (version >> 8) != 2) {
        j["image"] = hex(image.data() + 4, image.size() - 4);
        return j;
    }
    KAF header;
    std::memcpy(static_cast<void*>(&header), image.data(), kKafHeaderSize);
    j["version"] = header.version;
    j["reserved6"] = hex(header.reserved1, sizeof header.reserved1);
    j["ticksPerFrame"] = header.ticksPerFrame;
    j["duration"] = header.duration;
    j["originX"] = header.originX;
    j["originY"] = header.originY;
    j["reserved28"] = hex(header.reserved2, sizeof header.reserved2);
    ordered_json frames = ordered_json::array();
    for (int32_t i = 0; i < header.nFrames; i++) {
        FRAMEINFO frame;
        std::memcpy(static_cast<void*>(&frame), image.data() + kKafHeaderSize + i * sizeof(FRAMEINFO), sizeof frame);
        frames.push_back(frameToJson(frame, i + 1));
    }
    j["frames"] = frames;
    // Bytes beyond the last frame that the header counts are kept as trailing, so that kafFromJson
    // can put them back.
    size_t used = kKafHeaderSize + size_t(header.nFrames) * sizeof(FRAMEINFO);
    if (image.size() > used)
        j["trailing"] = hex(image.data() + used, image.size() - used);
    return j;
}

bool kafParseJson(const uint8_t* text, size_t size, json* doc, std::string* error)
{
    // The parser keeps its own stack, but what is built from it need not:
    // nesting is cut off long before it could matter.
    auto limitDepth = [](int depth, json::parse_event_t event, json&) {
        // depth counts the brackets already open, so the outermost has 0 and kJsonMaxDepth levels
        // are allowed.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kJsonMaxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        *doc = json::parse(text, text + size, limitDepth);
        return true;
    } catch (const TooDeep&) {
        *error = placeOf(text, size, tooDeepAt(text, size)) + ": nested more than " + std::to_string(kJsonMaxDepth) +
                 " deep";
    } catch (const json::parse_error& e) {
        // The library's message begins with a bracketed tag such as
        // [json.exception.parse_error.101]; what follows already tells the place. This case
        // returns at once, without the prefix that the other two get below.
        std::string what = e.what();
        size_t tag = what.find("] ");
        *error = "is not JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        return false;
    } catch (const json::out_of_range& e) {
        // "number overflow parsing '1e999'": the token is all the parser
        // tells, so its first place in the text is taken for it.
        std::string what = e.what();
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string token = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
        std::string_view all(reinterpret_cast<const char*>(text), size);
        size_t at = token.empty() ? std::string_view::npos : all.find(token);
        *error = (at == std::string_view::npos ? "" : placeOf(text, size, at) + ": ") + "number " + token +
                 " is out of range";
    }
    *error = "is not JSON kaftool can read: " + *error;
    return false;
}

bool kafFromJson(const json& doc, std::vector<uint8_t>* image, std::vector<std::string>* problems)
{
    problems->clear();
    image->clear();
    FieldReader r(doc, "", problems);
    if (!r.isObject("the animation"))
        return false;

    std::vector<uint8_t> bytes;
    // A malformed image string also gives false and falls through to the field by field reading;
    // its problem is already listed, so the result is still false.
    if (r.byteString("image", &bytes)) {
        r.noOthers();
        std::vector<uint8_t> file = {'K', 'A', 'F', 0x1A};
        file.insert(file.end(), bytes.begin(), bytes.end());
        int16_t version = file.size() >= 6 ? int16_t(file[4] | file[5] << 8) : int16_t(0);
        if (file.size() >= 6 && (version >> 8) == 2)
            r.problem("image", "holds a file of format version 2, which is written out field by field");
        else if (kafCheckImage(file.data(), (int64_t)file.size()) != KafFileCheck::Ok)
            r.problem("image", "is longer than an animation file can be (208932 bytes)");
        if (!problems->empty())
            return false;
        *image = std::move(file);
        return true;
    }

    auto kaf = std::make_unique<KAF>();
    // The record is written out byte for byte, so all of it, padding included, starts as zero.
    std::memset(static_cast<void*>(kaf.get()), 0, sizeof(KAF));
    std::memcpy(kaf->signature, "KAF\x1A", 4);
    // The same range that kafToJson tests: a high byte of 2.
    r.number("version", 0x0200, 0x02FF, &kaf->version);
    r.bytes("reserved6", kaf->reserved1, sizeof kaf->reserved1);
    r.number("ticksPerFrame", kInt32Min, kInt32Max, &kaf->ticksPerFrame);
    r.number("duration", kInt32Min, kInt32Max, &kaf->duration);
    r.number("originX", kInt32Min, kInt32Max, &kaf->originX);
    r.number("originY", kInt32Min, kInt32Max, &kaf->originY);
    r.bytes("reserved28", kaf->reserved2, sizeof kaf->reserved2);
    const json* frames = r.member("frames");
    if (!frames) {
        r.problem("frames", "is missing");
    } else if (!frames->is_array() || frames->size() > size_t(kMaxFrames)) {
        r.problem("frames", "must be a list of at most 1024 frames");
    } else {
        // The frame count has no field in the JSON; it follows from the list.
        kaf->nFrames = static_cast<int32_t>(frames->size());
        for (int32_t i = 0; i < kaf->nFrames; i++)
            frameFromJson((*frames)[i], i + 1, &kaf->frames[i], problems);
    }
    std::vector<uint8_t> trailing;
    r.byteString("trailing", &trailing);
    r.noOthers();
    if (!problems->empty())
        return false;

    size_t used = kKafHeaderSize + size_t(kaf->nFrames) * sizeof(FRAMEINFO);
    if (used + trailing.size() > sizeof(KAF)) {
        r.problem("trailing", "makes the file longer than an animation file can be (208932 bytes)");
        return false;
    }
    const uint8_t* record = reinterpret_cast<const uint8_t*>(kaf.get());
    // The record in memory has the layout of the file, header then frames, so the unused frames at
    // its end are just left off.
    image->assign(record, record + used);
    image->insert(image->end(), trailing.begin(), trailing.end());
    if (kafCheckImage(image->data(), (int64_t)image->size()) != KafFileCheck::Ok) {
        r.problem("ticksPerFrame", std::to_string(kaf->nFrames) + " frames of " + std::to_string(kaf->ticksPerFrame) +
                                       " ticks are longer than a 32-bit count of ticks");
        // A failed call leaves the image empty, as does every earlier return of false.
        image->clear();
        return false;
    }
    return true;
}
