// The demo tile set: hands and two weapons in their poses, muzzle flashes,
// smoke, spent cases, digits, a crosshair and a full-view scope overlay.
#pragma once

#include <string>
#include <vector>

#include "artwriter/artwriter.h"
#include "mkdemo/palette.h"

namespace demo {

// Tile numbers; the numbers between the groups stay empty.
enum TileNumber {
    kTileDigit0 = 1,  // 1 to 10: the digits 0 to 9
    kTileCrosshair = 20,
    kTilePistol = 32,       // ready
    kTilePistolFire,        // recoil, slide back
    kTilePistolSlide,       // slide locked back
    kTilePistolLow,         // half raised
    kTilePistolTilt,        // rolled over, magazine out
    kTilePistolTiltLoaded,  // rolled over, magazine in
    kTileMagHand = 40,      // 40 to 42: the left hand bringing a magazine
    kTileEmptyHand = 43,    // the left hand having let go of it
    kTileMagazine = 44,     // 44 to 47: a falling magazine, animated forward
    kTileShotgun = 64,      // ready
    kTileShotgunFire,
    kTileShotgunPump,  // pump back
    kTileShotgunPumpHalf,
    kTileFlashSmall = 96,  // 96 to 98: pistol flashes, animated back and forth
    kTileFlashBig = 100,   // 100 to 102: shotgun blasts
    kTileSmoke = 112,      // 112 to 115: a puff growing and thinning, animated forward
    kTileCase = 128,       // 128 to 131: a brass case turning, animated forward
    kTileShell = 136,      // 136 to 139: a shotgun shell turning, animated backward from 139
    kTileScope = 256,      // the second tile file: a 320 x 200 scope overlay
    kTileVignette = 257,   // a 320 x 200 red damage frame
    kTileSpark = 260,      // 260 to 263: sparks
};

constexpr int kTilesPerFile = 256;
constexpr int kTileCountUsed = 264;

struct TileSet {
    std::vector<artwriter::Tile> tiles;  // by number; unused numbers have no size
    std::vector<std::string> names;      // what each tile shows, for the contact sheet
};

TileSet buildTiles(const Palette& pal);

}  // namespace demo
