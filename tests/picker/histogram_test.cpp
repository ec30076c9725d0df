// Counting the tiles a map uses, by category, and the list they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/engine.h"
#include "tile/picker.h"

namespace {

class Histogram : public ::testing::Test {
protected:
    void SetUp() override
    {
        tilePickerReset();
        std::memset(sector, 0, sizeof(sector));
        std::memset(wall, 0, sizeof(wall));
        std::memset(sprite, 0, sizeof(sprite));
        for (spritetype& s : sprite)
            s.statnum = 1024;  // an unused slot
        numsectors = numwalls = 0;
    }
    void TearDown() override { SetUp(); }

    // tile -> count of the listed tiles, checking the list is sorted, holds
    // exactly the used tiles and agrees with tileHist.
    static std::map<int, int> Listed()
    {
        std::map<int, int> listed;
        for (int i = 0; i < tileIndexCount; i++) {
            int t = tileIndex[i];
            EXPECT_GT(tileHist[t], 0) << "position " << i;
            if (i > 0) {
                EXPECT_GE(tileHist[tileIndex[i - 1]], tileHist[t]) << "position " << i;
            }
            listed[t] = tileHist[t];
        }
        int used = 0;
        for (int t = 0; t < kMaxTiles; t++)
            used += tileHist[t] > 0;
        EXPECT_EQ(used, tileIndexCount);
        return listed;
    }

    static void Wall(int i, int16_t pic, int16_t over = 0)
    {
        wall[i].picnum = pic;
        wall[i].overpicnum = over;
        numwalls = int16_t(std::max<int>(numwalls, i + 1));
    }
    static void Sprite(int i, int16_t pic, int16_t cstat, int16_t statnum = 0)
    {
        sprite[i].picnum = pic;
        sprite[i].cstat = cstat;
        sprite[i].statnum = statnum;
    }
};

TEST_F(Histogram, ThreeWallsOfTwoTiles)
{
    Wall(0, 7);
    Wall(1, 7);
    Wall(2, 9);
    EXPECT_EQ(tileBuildHistogram(kPickWalls), 7);
    EXPECT_EQ(tileIndexCount, 2);
    EXPECT_EQ(tileIndex[0], 7);
    EXPECT_EQ(tileIndex[1], 9);
    EXPECT_EQ(tileHist[7], 2);
    EXPECT_EQ(tileHist[9], 1);
    const int16_t a = 7, b = 9;
    EXPECT_LT(CompareTileFreqs(&a, &b), 0) << "the more used tile sorts first";
    EXPECT_GT(CompareTileFreqs(&b, &a), 0);
    EXPECT_EQ(CompareTileFreqs(&a, &a), 0);
}

TEST_F(Histogram, EachCategoryCountsItsOwnPictures)
{
    numsectors = 3;
    const int16_t ceilings[] = {20, 20, 21}, floors[] = {30, 31, 31};
    for (int i = 0; i < 3; i++) {
        sector[i].ceilingpicnum = ceilings[i];
        sector[i].floorpicnum = floors[i];
    }
    Wall(0, 7, 40);
    Wall(1, 7, 41);
    Wall(2, 9, 41);
    Wall(3, 7, 41);
    Sprite(0, 50, 0);
    Sprite(1, 50, 0x0001);           // other drawing flags do not matter
    Sprite(2, 51, 0, 1024);          // a free slot
    Sprite(3, 52, 0, 10);            // a status the counts leave out
    Sprite(4, 53, int16_t(0x8000));  // bit 15
    Sprite(5, 54, 0x0010);           // wall-aligned
    Sprite(6, 55, 0x0020);           // floor-aligned
    Sprite(7, 55, 0x0030);
    Sprite(8, 56, int16_t(0x8010));  // aligned but bit 15
    Sprite(9, 57, 0x0020, 10);       // aligned but left out by its status
    Sprite(kMaxSprites - 1, 58, 0);  // the last slot counts too

    struct Case {
        int32_t category;
        std::map<int, int> listed;
    };
    const Case cases[] = {
        {kPickWalls, {{7, 3}, {9, 1}}},
        {kPickCeilings, {{20, 2}, {21, 1}}},
        {kPickFloors, {{31, 2}, {30, 1}}},
        {kPickSprites, {{50, 2}, {58, 1}}},
        {kPickOverWalls, {{41, 3}, {40, 1}}},
        {kPickAlignedSprites, {{55, 2}, {54, 1}}},
        {6, {}},
        {kPickNoMap, {}},
    };
    for (const Case& c : cases) {
        int32_t first = tileBuildHistogram(c.category);
        EXPECT_EQ(Listed(), c.listed) << "category " << c.category;
        if (!c.listed.empty()) {
            auto most = std::max_element(c.listed.begin(), c.listed.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            EXPECT_EQ(first, most->first) << "category " << c.category;
        }
    }
}

TEST_F(Histogram, ANewCountForgetsTheOldOne)
{
    Wall(0, 7);
    tileBuildHistogram(kPickWalls);
    tileBuildHistogram(kPickCeilings);
    EXPECT_EQ(tileIndexCount, 0);
    EXPECT_EQ(tileHist[7], 0);
}

// Numbers that name no tile and counts beyond the tables are left out
// instead of writing outside the counts or reading outside the map.
TEST_F(Histogram, DamagedMapTablesStayInBounds)
{
    Wall(0, -5);
    Wall(1, 20000);
    Wall(2, kMaxTiles - 1);
    Wall(kMaxWalls - 1, 8);
    numwalls = 30000;
    numsectors = -3;
    sector[0].ceilingpicnum = 12;
    Sprite(0, -1, 0);
    Sprite(1, int16_t(kMaxTiles), 0);

    tileBuildHistogram(kPickWalls);
    EXPECT_EQ(Listed(), (std::map<int, int>{{kMaxTiles - 1, 1}, {8, 1}, {0, kMaxWalls - 4}}));
    tileBuildHistogram(kPickCeilings);
    EXPECT_EQ(tileIndexCount, 0);
    tileBuildHistogram(kPickSprites);
    EXPECT_EQ(tileIndexCount, 0);
}

}  // namespace
