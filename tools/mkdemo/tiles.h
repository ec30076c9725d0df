// The demo tile set: hands and two weapons in their poses, muzzle flashes,
// smoke, spent cases, sparks and dust, digits, crosshairs and full-view
// overlays.
#pragma once

#include <string>
#include <vector>

#include "artwriter/artwriter.h"
#include "mkdemo/palette.h"

namespace demo {

// Tile numbers; the numbers between the groups stay empty.
enum TileNumber {
    kTileDigit0 = 1,         // 1 to 10: the digits 0 to 9
    kTileCrosshair = 20,     // 20 to 22: a crosshair closed, opening, wide open
    kTilePistol = 32,        // ready
    kTilePistolFire,         // recoil, slide back
    kTilePistolSlide,        // slide locked back
    kTilePistolLow,          // half raised
    kTilePistolTilt,         // rolled over, magazine out
    kTilePistolTiltLoaded,   // rolled over, magazine in
    kTilePistolSettle,       // coming back from the recoil
    kTilePistolRise,         // 39 to 41: coming into view, the lowest first
    kTilePistolSway = 42,    // 42 to 45: idle sway, one breath
    kTilePistolDrop = 46,    // 46 to 48: lowered out of view to the right
    kTilePistolMagIn = 49,   // 49 to 51: the left hand pushing a fresh magazine in
    kTilePistolRack = 52,    // 52, 53: the left hand on the slide, then racking it
    kTileMagHand = 54,       // 54 to 56: the left hand bringing a magazine
    kTileEmptyHand = 57,     // the left hand having let go of it
    kTileMagazine = 58,      // 58 to 61: a falling magazine, animated forward
    kTileShotgun = 64,       // ready
    kTileShotgunFire,        // recoil
    kTileShotgunPump,        // pump back
    kTileShotgunPumpHalf,    // pump half way
    kTileShotgunSettle,      // coming back from the recoil
    kTileShotgunRise,        // 69 to 71: coming into view, the lowest first
    kTileShotgunSway = 72,   // 72 to 74: idle sway
    kTileShotgunDrop = 75,   // 75 to 77: lowered out of view to the right
    kTileShotgunLoad = 78,   // 78 to 80: rolled over, the left hand pushing a shell in
    kTileFlashSmall = 96,    // 96 to 99: pistol flashes (96 to 98 animated back and forth), the last dying
    kTileFlashBig = 100,     // 100 to 105: a shotgun blast from its start to its end
    kTileSmoke = 112,        // 112 to 117: a pistol puff growing and thinning, animated forward
    kTileBigSmoke = 118,     // 118 to 123: the shotgun's cloud, drawn at its own size
    kTileCase = 128,         // 128 to 135: a brass case turning, animated forward
    kTileShell = 136,        // 136 to 143: a shotgun shell turning, animated backward from 143
    kTileDust = 144,         // 144 to 147: dust where a shot hits, animated forward
    kTileScope = 256,        // the second tile file: a 320 x 200 scope overlay
    kTileVignette = 257,     // a 320 x 200 red damage frame
    kTileMuzzleLight = 258,  // a 320 x 200 glow of a shot's light, drawn translucent
    kTileSpark = 260,        // 260 to 267: sparks bursting and dying, animated forward
};

constexpr int kTilesPerFile = 256;
constexpr int kTileCountUsed = 268;

// The true-colour picture a tile was made from, for artists to import
// again: RGBA row by row, alpha 0 where the picture shows nothing.
struct SourcePicture {
    std::string file;  // under art/ of the demo folder
    int tile = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct TileSet {
    std::vector<artwriter::Tile> tiles;  // by number; unused numbers have no size
    std::vector<std::string> names;      // what each tile shows, for the contact sheet
    std::vector<SourcePicture> sources;  // of the first pistol flash, smoke puff and sparks
};

TileSet buildTiles(const Palette& pal);

}  // namespace demo
