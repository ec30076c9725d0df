// A scratch folder that is the current directory (the attribute files live
// there) with the tile set's base name inside it.
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "artwriter/artwriter.h"
#include "config/config.h"
#include "engine/engine_fixture.h"
#include "screen/screen.h"
#include "tile/tile.h"

// Tests start with an empty tile set and may leave files, tile sizes and animation words behind,
// since TearDown puts the process-wide state back.
class TileTest : public EngineTest {
protected:
    // The hooks the editor runs with.
    void registerHooks() override
    {
        tileRegisterEngineHooks();
        gFogMode = 0;
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/kaf-tile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // The base name is a full path, so the ART files do not depend on the current directory as
        // the attribute files do.
        std::snprintf(gTilesBaseName, sizeof(gTilesBaseName), "%s/TILES", dir.c_str());
        tileReset();
    }

    void TearDown() override
    {
        tileReset();
        // Step out before deleting: with its current directory gone, the process could not read
        // current_path() in the next SetUp.
        std::filesystem::current_path(oldDir);
        std::filesystem::remove_all(dir);
        // These tables are globals and outlive the fixture, so one test's sizes would show in the
        // next.
        std::memset(tilesizx, 0, sizeof(tilesizx));
        std::memset(tilesizy, 0, sizeof(tilesizy));
        std::memset(picanm, 0, sizeof(picanm));
        EngineTest::TearDown();
    }

    std::string artPath(int i, const char* ext = "ART") const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/TILES%03d.%s", i, ext);
        return dir + name;
    }

    // File i holding tiles first.. with the given tiles.
    void writeArt(int i, int first, const std::vector<artwriter::Tile>& tiles)
    {
        ASSERT_TRUE(artwriter::writeArt(artPath(i), 1, 9216, first, tiles));
    }

    // A file that cannot be opened gives the same empty result as an empty one.
    std::vector<uint8_t> fileBytes(const std::string& path) const
    {
        std::vector<uint8_t> out;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return out;
        // An int keeps a 0xFF byte apart from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back((uint8_t)c);
        std::fclose(f);
        return out;
    }

    std::string dir;
    std::filesystem::path oldDir;
};
