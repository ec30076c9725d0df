#include "platform/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Case {
    int screenW, screenH, pictureW, pictureH, factorX, factorY;
};

// The whole picture of a packed ARGB screen.
std::vector<uint32_t> scaled(SharpScaler& scaler, const Case& c, const std::vector<uint32_t>& screen)
{
    std::vector<uint32_t> picture(size_t(c.pictureW) * c.pictureH, 0);
    scaler.scale(screen.data(), reinterpret_cast<uint8_t*>(picture.data()), c.pictureW * 4);
    return picture;
}

// A picture scaled whole, then a band of its screen's rows changed and only
// the picture rows that show the band scaled again, is the picture of the
// changed screen scaled whole: for whole factors, for smooth steps up and
// down along either axis, for bands at the edges and of one row.
TEST(SharpScalerTest, RowsOfAChangedBandGiveTheWholePicture)
{
    const Case cases[] = {
        {32, 20, 64, 40, 2, 2},  // whole factors
        {32, 20, 75, 47, 3, 3},  // smooth up from the rounded-up factors
        {32, 20, 90, 50, 3, 2},  // different factors along the axes
        {32, 20, 50, 33, 2, 2},  // smooth down from twice
        {32, 20, 32, 13, 1, 1},  // fewer rows than the screen: some not shown
        {64, 40, 1280, 960, 20, 24},
    };
    const int bands[][2] = {{0, 0}, {0, 3}, {7, 9}, {11, 11}, {16, 19}, {19, 19}, {0, 19}};
    std::mt19937 random(26);
    for (const Case& c : cases) {
        for (const auto& band : bands) {
            SCOPED_TRACE(testing::Message()
                         << c.screenW << "x" << c.screenH << " as " << c.pictureW << "x" << c.pictureH << " by "
                         << c.factorX << "x" << c.factorY << ", rows " << band[0] << ".." << band[1]);
            std::vector<uint32_t> screen(size_t(c.screenW) * c.screenH);
            for (uint32_t& p : screen)
                p = 0xFF000000u | (random() & 0xFFFFFFu);
            SharpScaler scaler;
            scaler.prepare(c.screenW, c.screenH, c.pictureW, c.pictureH, c.factorX, c.factorY);
            std::vector<uint32_t> picture = scaled(scaler, c, screen);

            for (int y = band[0]; y <= band[1]; y++)
                for (int x = 0; x < c.screenW; x++)
                    screen[size_t(y) * c.screenW + x] = 0xFF000000u | (random() & 0xFFFFFFu);
            int top = 0, bottom = 0;
            scaler.pictureRowsShowing(band[0], band[1], &top, &bottom);
            ASSERT_LE(0, top);
            ASSERT_LE(top, bottom);
            ASSERT_LE(bottom, c.pictureH);
            if (top < bottom)
                scaler.scaleRows(screen.data(), top, bottom,
                                 reinterpret_cast<uint8_t*>(picture.data() + size_t(top) * c.pictureW), c.pictureW * 4);
            SharpScaler fresh;
            fresh.prepare(c.screenW, c.screenH, c.pictureW, c.pictureH, c.factorX, c.factorY);
            EXPECT_EQ(picture, scaled(fresh, c, screen));
        }
    }
}

// Whole factors give the screen's pixels repeated, with no blending; a band
// shows in exactly its own rows times the factor.
TEST(SharpScalerTest, WholeFactorsRepeatPixels)
{
    const Case c{8, 5, 24, 10, 3, 2};
    std::vector<uint32_t> screen(size_t(c.screenW) * c.screenH);
    for (size_t i = 0; i < screen.size(); i++)
        screen[i] = 0xFF000000u | uint32_t(i * 0x010305u);
    SharpScaler scaler;
    scaler.prepare(c.screenW, c.screenH, c.pictureW, c.pictureH, c.factorX, c.factorY);
    const std::vector<uint32_t> picture = scaled(scaler, c, screen);
    for (int y = 0; y < c.pictureH; y++)
        for (int x = 0; x < c.pictureW; x++)
            ASSERT_EQ(picture[size_t(y) * c.pictureW + x], screen[size_t(y / 2) * c.screenW + x / 3]) << x << "," << y;
    int top = 0, bottom = 0;
    scaler.pictureRowsShowing(1, 2, &top, &bottom);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 6);
}

}  // namespace
