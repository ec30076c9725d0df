// The animation record, drawing a frame and firing triggers.
#include <memory>

#include "anim/kaf.h"
#include "engine/engine_fixture.h"
#include "screen/screen.h"
#include "tile/tile.h"

namespace {

// Checks the animation record through its header and saved size, loading of file images, drawing,
// and the calls to trigger clients. The fixture gives each test a zeroed record with origin (160,
// 100), no frames and an empty client table, and the tests write frames straight into it. Drawings
// are compared as whole screens with a plain rotatesprite call. Triggers arrive through a callback
// that appends to a shared list, which the test clears between checks.
class KafTest : public EngineTest {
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
        kaf = std::make_unique<KAF>();
        // ResetHeader leaves reserved bytes as they are, so they are zeroed before it; that way
        // every test starts from the same record.
        std::memset((void*)kaf.get(), 0, sizeof(KAF));
        kaf->ResetHeader(160, 100);
        kaf->ClearFrames();
        // The client table is shared by all records and outlives a test. Emptied here, handles
        // start at 0 again and the test that fills every slot has room for all of them.
        kafResetClients();
    }

    void TearDown() override
    {
        kafResetClients();
        EngineTest::TearDown();
    }

    TILE_FRAME& layer(int frame, int j) { return kaf->frames[frame].layers[j]; }

    // The screen after drawing with f, starting from a cleared screen.
    template <class F>
    std::vector<uint8_t> drawn(F f)
    {
        setScreen(640, 400);
        f();
        // Returned by value, so a test can hold one drawing while it makes the next and then
        // compare the two.
        return screen;
    }

    std::unique_ptr<KAF> kaf;
};

TEST_F(KafTest, EmptyAnimation)
{
    kaf->nFrames = 7;
    kaf->reserved2[3] = 0x55;
    kaf->ResetHeader(12, 34);
    EXPECT_EQ(kaf->nFrames, 0);
    EXPECT_EQ(kaf->ticksPerFrame, 5);
    EXPECT_EQ(kaf->duration, 0);
    EXPECT_EQ(kaf->originX, 12);
    EXPECT_EQ(kaf->originY, 34);
    EXPECT_EQ(kaf->reserved2[3], 0x55);  // never set
    EXPECT_EQ(kaf->PrepareSave(), 36);
}

TEST_F(KafTest, SaveSizeVersionAndDuration)
{
    // PrepareSave returns the byte count to write, 36 for the header and 204 a frame, here 648. It
    // also recomputes the duration, 3 * 7 = 21, so the stale 999 is lost.
    kaf->nFrames = 3;
    kaf->ticksPerFrame = 7;
    kaf->duration = 999;
    kaf->version = 0x0123;
    EXPECT_EQ(kaf->PrepareSave(), 36 + 3 * 204);
    EXPECT_EQ(kaf->duration, 21);
    kaf->nFrames = 1024;
    // 2097151 ticks times 1024 frames is 2147482624, which still fits in 32 bits; one more tick a
    // frame would reach 2147483648 and overflow.
    kaf->ticksPerFrame = INT32_MAX / 1024;  // the longest animation
    kaf->PrepareSave();
    EXPECT_EQ(kaf->duration, 1024 * (INT32_MAX / 1024));
    EXPECT_EQ(kaf->version, 0x0200);
    EXPECT_EQ(std::memcmp(kaf->signature, "KAF\x1A", 4), 0);
}

TEST_F(KafTest, FileImagesAreTakenByTheirMajorVersion)
{
    // The claimed count nFrames and the number of frames really held are separate arguments, so an
    // image can lie about its length. Frame i starts at 36 + 204 * i.
    auto image = [](uint16_t version, int32_t nFrames, int32_t frames, int32_t ticks = 3) {
        std::vector<uint8_t> b(36 + 204 * frames, 0);
        std::memcpy(b.data(), "KAF\x1A", 4);
        b[4] = (uint8_t)version;
        b[5] = (uint8_t)(version >> 8);
        b[6] = 0xAB;  // reserved: carried along
        std::memcpy(&b[8], &nFrames, 4);
        std::memcpy(&b[12], &ticks, 4);
        for (int i = 0; i < frames; i++)
            b[36 + 204 * i] = (uint8_t)(i + 1);  // trigger numbers
        return b;
    };
    // Only the version's high byte decides, so 0201h loads and 0300h does not. Bad values are
    // clamped: 50 claimed frames become the 2 held, -4 becomes 0, and 0 ticks become 1. INT32_MAX
    // ticks with 2 frames are cut to 1073741823, which keeps the duration in 32 bits.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        KafImage result;
        int32_t nFrames, ticks;
    } cases[] = {
        {"0200h", image(0x0200, 2, 2), KafImage::Copied, 2, 3},
        {"0201h", image(0x0201, 2, 2), KafImage::Copied, 2, 3},
        {"02FFh", image(0x02FF, 1, 1), KafImage::Copied, 1, 3},
        {"0100h", image(0x0100, 2, 2), KafImage::OtherVersion, 0, 5},
        {"0300h", image(0x0300, 2, 2), KafImage::OtherVersion, 0, 5},
        {"more frames claimed than held", image(0x0200, 50, 2), KafImage::Copied, 2, 3},
        {"negative frame count", image(0x0200, -4, 2), KafImage::Copied, 0, 3},
        {"no ticks", image(0x0200, 2, 2, 0), KafImage::Copied, 2, 1},
        {"a length beyond 32 bits", image(0x0200, 2, 2, INT32_MAX), KafImage::Copied, 2, INT32_MAX / 2},
        {"bad signature", std::vector<uint8_t>{'K', 'A', 'F', 0}, KafImage::BadSignature, 9, 9},
        {"too short", std::vector<uint8_t>{'K', 'A'}, KafImage::BadSignature, 9, 9},
    };
    for (Case& c : cases) {
        kaf->ResetHeader(160, 100);
        // The 9s show that a bad signature leaves both fields alone. The other cases start from 0
        // frames and 5 ticks, which is also what a refused version must end with.
        kaf->nFrames = kaf->ticksPerFrame = 9;
        kaf->frames[5].triggerId = 77;  // a longer animation held before
        if (c.result != KafImage::BadSignature) {
            kaf->nFrames = 0;
            kaf->ticksPerFrame = 5;
        }
        EXPECT_EQ(kaf->LoadImage(c.bytes.data(), (int32_t)c.bytes.size()), c.result) << c.what;
        EXPECT_EQ(kaf->nFrames, c.nFrames) << c.what;
        EXPECT_EQ(kaf->ticksPerFrame, c.ticks) << c.what;
        if (c.result == KafImage::BadSignature)
            continue;
        EXPECT_EQ(kaf->frames[5].triggerId, 0) << c.what;
        if (c.result == KafImage::Copied && c.nFrames > 0) {
            EXPECT_EQ(kaf->reserved1[0], 0xAB) << c.what;
            EXPECT_EQ(kaf->frames[0].triggerId, 1) << c.what;
        }
    }
    // An image longer than the record is cut at its end.
    std::vector<uint8_t> huge = image(0x0200, 1024, 1030);
    // Six frames, or 1224 bytes, do not fit in the record; copying them would write past its end.
    EXPECT_EQ(kaf->LoadImage(huge.data(), (int32_t)huge.size()), KafImage::Copied);
    EXPECT_EQ(kaf->nFrames, 1024);
    EXPECT_EQ(kaf->frames[1023].triggerId, 0);  // trigger bytes wrap at 256: 1024 & 255 = 0
}

TEST_F(KafTest, DrawShowsTheFrameOfTheTime)
{
    setTile(10, 2, 2, {1, 1, 1, 1});
    setTile(11, 2, 2, {2, 2, 2, 2});
    kaf->nFrames = 2;
    layer(0, 0) = {10, 0, 0, 65536, 16, 0, 0, 0};
    layer(1, 3) = {11, 0, 0, 65536, 16, 0, 0, 0};
    for (int t = 0; t <= 9; t++) {
        // Cleared for each time, or the previous frame's pixels would still be there. At 5 ticks a
        // frame, times 0 to 4 show frame 0 and 5 to 9 show frame 1.
        setScreen(320, 200);
        kaf->Draw(t, 0, 0);
        EXPECT_EQ(at(160, 100), t < 5 ? 1 : 2) << "time " << t;
    }
}

// Each layer is drawn as rotatesprite would draw it with the arguments the
// layer's values give.
TEST_F(KafTest, LayersMapToSpriteArguments)
{
    setNumberedTile(20, 6, 4);
    kaf->nFrames = 1;
    // Layer flag 256 mirrors by a half turn plus the engine's flip bit 4: angle 100 becomes 1124.
    // With bit 4 already set the two flips cancel, and 1500 + 1024 wraps at 2048 to 476. Layer
    // shade and Draw's shade are added, then held to -128 to 127.
    struct Case {
        TILE_FRAME layer;
        int shade, flags;
        int16_t angle;
        int8_t wantShade;
        uint8_t stat;
    } cases[] = {
        {{20, 5, -3, 65536, 256, 0, 0, 100}, 0, 2, 1124, 0, 2 | 4},
        {{20, 5, -3, 65536, 260, 0, 0, 1500}, 0, 2, 476, 0, 2},
        {{20, 0, 0, 65536, 0, 100, 0, 0}, 100, 2, 0, 127, 2},
        {{20, 0, 0, 65536, 0, -100, 0, 0}, -100, 2, 0, -128, 2},
        {{20, 1, 2, 32768, 16 | 0x600, 3, 0, 7}, 2, 0, 7, 5, 16},  // only bits 0-7 reach the engine
    };
    for (const Case& c : cases) {
        layer(0, 2) = c.layer;
        std::vector<uint8_t> got = drawn([&] { kaf->Draw(0, c.shade, c.flags); });
        std::vector<uint8_t> want = drawn([&] {
            rotatesprite((160 + c.layer.x) << 16, (100 + c.layer.y) << 16, c.layer.zoom, c.angle, 20, c.wantShade, 0,
                         c.stat, 0, 0, 639, 399);
        });
        EXPECT_EQ(got, want) << "flags " << c.layer.flags << " angle " << c.layer.angle;
        // Two blank screens would also be equal, so something must have been drawn.
        EXPECT_NE(std::count(got.begin(), got.end(), 0), (long)got.size());
    }
    // Empty layers (id 0 or less) draw nothing.
    layer(0, 2).id = 0;
    layer(0, 4) = {-20, 0, 0, 65536, 0, 0, 0, 0};
    std::vector<uint8_t> none = drawn([&] { kaf->Draw(0, 0, 2); });
    EXPECT_EQ(std::count(none.begin(), none.end(), 0), (long)none.size());
}

TEST_F(KafTest, DrawAssertsItsFrame)
{
    kaf->nFrames = 2;
    // With 2 frames of 5 ticks, time 10 falls in frame 2 and time -5 in frame -1, one step outside
    // either end.
    EXPECT_FATAL(kaf->Draw(10, 0, 0), "nFrame >= 0 && nFrame < nFrames");
    EXPECT_FATAL(kaf->Draw(-5, 0, 0), "nFrame >= 0 && nFrame < nFrames");
    kaf->ticksPerFrame = 0;
    EXPECT_FATAL(kaf->Draw(0, 0, 0), "ticksPerFrame > 0");
    EXPECT_FATAL(kaf->Play(0, 5, -1, nullptr), "ticksPerFrame > 0");
}

// The callback is a plain function without captures, so what it receives has to go to a variable
// outside the test.
std::vector<std::pair<int32_t, void*>> fired;
void recordTrigger(int32_t id, void* data)
{
    fired.push_back({id, data});
}

TEST_F(KafTest, PlayFiresTheTriggersOfFramesStartingInTheSpan)
{
    int client = kafRegisterClient(recordTrigger);
    EXPECT_EQ(client, 0);
    kaf->nFrames = 4;
    kaf->frames[0].triggerId = 10;
    kaf->frames[1].triggerId = 11;
    kaf->frames[2].triggerId = -3;  // never passed on
    kaf->frames[3].triggerId = 13;
    int token;
    // Spans leave out t0 and include t1. Frames start at 0, 5, 10 and 15, so (5, 15] skips frame
    // 1, drops the negative id at 10 and fires 13.
    struct Case {
        int32_t t0, t1;
        std::vector<int32_t> want;
    } cases[] = {
        {-1, 0, {10}}, {0, 4, {}},   {4, 5, {11}}, {-100, 100, {10, 11, 13}},
        {5, 15, {13}}, {15, 40, {}}, {-7, -1, {}}, {0, 0, {}},
    };
    for (const Case& c : cases) {
        fired.clear();
        kaf->Play(c.t0, c.t1, client, &token);
        std::vector<int32_t> ids;
        for (auto& [id, data] : fired) {
            ids.push_back(id);
            EXPECT_EQ(data, &token);
        }
        EXPECT_EQ(ids, c.want) << "(" << c.t0 << ", " << c.t1 << "]";
    }
    fired.clear();
    kaf->Play(-100, 100, -1, nullptr);
    EXPECT_TRUE(fired.empty());

    // Consecutive spans fire every trigger once.
    kaf->frames[2].triggerId = 12;
    fired.clear();
    // The spans share their end points: (-1, 2], (2, 5] and so on. Time 5 belongs to the second
    // only, so no trigger is missed or doubled.
    for (int t = -1; t < 30; t += 3)
        kaf->Play(t, t + 3, client, nullptr);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(KafTest, SixtyFifthClientFailsItsAssertion)
{
    // The same callback may be registered again and again; each registration takes a slot and gets
    // the next handle.
    for (int i = 0; i < kMaxClients; i++)
        EXPECT_EQ(kafRegisterClient(recordTrigger), i);
    EXPECT_FATAL(kafRegisterClient(recordTrigger), "nClients < kMaxClients");
}

}  // namespace
