// The pictures the view keeps between draws: a kept background is the same
// picture as one drawn afresh, and a change of what it depends on draws it
// again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "anim/kaf.h"
#include "engine/engine.h"
#include "view/view.h"

namespace {

class ViewCacheTest : public ::testing::Test {
protected:
    KAF k{};
    std::vector<uint8_t> picture = std::vector<uint8_t>(400 * 640);

    void SetUp() override
    {
        k.ResetHeader(160, 100);
        for (size_t i = 0; i < picture.size(); i++)
            picture[i] = uint8_t(i * 7 % 251);
        // The background tile as the editor loads it: transposed, 400 x 640.
        tilesizx[kBackgroundTile] = 400;
        tilesizy[kBackgroundTile] = 640;
        waloff[kBackgroundTile] = picture.data();
    }
    void TearDown() override
    {
        tilesizx[kBackgroundTile] = tilesizy[kBackgroundTile] = 0;
        waloff[kBackgroundTile] = nullptr;
    }

    std::vector<uint8_t> draw(ViewScene scene, ViewCache* cache)
    {
        scene.cache = cache;
        ViewPicture out;
        out.width = 640;
        out.height = 400;
        viewDrawFrameOffscreen(k, 0, scene, &out);
        return out.pixels;
    }
};

TEST_F(ViewCacheTest, AKeptBackgroundIsThePictureDrawnAfresh)
{
    ViewCache cache;
    ViewScene shown;
    shown.background = true;
    const std::vector<uint8_t> fresh = draw(shown, nullptr);
    ASSERT_NE(fresh, std::vector<uint8_t>(fresh.size(), 0));
    EXPECT_EQ(draw(shown, &cache), fresh);
    EXPECT_EQ(draw(shown, &cache), fresh);  // copied from the cache
    EXPECT_FALSE(cache.background.empty());

    // Each change of the scene draws it again; back again, the same picture.
    ViewScene off = shown;
    off.background = false;
    EXPECT_EQ(draw(off, &cache), std::vector<uint8_t>(fresh.size(), 0));
    EXPECT_EQ(draw(shown, &cache), fresh);
    ViewKey shading;
    shading.add(1);
    ViewScene shaded = shown;
    shaded.shadingKey = &shading;
    EXPECT_EQ(draw(shaded, &cache), fresh);
    EXPECT_EQ(draw(shown, &cache), fresh);
}

TEST_F(ViewCacheTest, PixelsChangedInPlaceAreDrawnOnceTheCacheIsForgotten)
{
    ViewCache cache;
    ViewScene shown;
    shown.background = true;
    const std::vector<uint8_t> before = draw(shown, &cache);
    std::memset(picture.data(), 9, picture.size());
    const std::vector<uint8_t> after = draw(shown, nullptr);
    ASSERT_NE(after, before);
    EXPECT_EQ(draw(shown, &cache), before);  // the key cannot see pixels
    cache.forget();
    EXPECT_EQ(draw(shown, &cache), after);
}

}  // namespace
