// The arithmetic of the view's new parts: the timeline's cells around the
// current frame, the layer panel's rows, flag marks, boxes and the corner it
// takes, the status marks, the sound chooser's rows and the window title.
#include <cstdint>

#include "editor/layer_panel.h"
#include "editor/layout.h"
#include "editor/sound_chooser.h"
#include "editor/status_marks.h"
#include "editor/timeline.h"
#include "editor/view_settings.h"
#include "editor_fixture.h"

namespace edtest {
namespace {

TEST(Timeline, CellsAroundTheCurrentFrame)
{
    struct Case {
        int current, lastPlace, width;
        int first, count;
    };
    const Case cases[] = {
        {0, 0, 640, 0, 1},            // no frames: the place of the first
        {2, 5, 640, 0, 6},            // all fit
        {30, 40, 640, 22, 16},        // the current one in the middle
        {39, 40, 640, 25, 16},        // near the end the last cells are the last frames
        {1023, 1023, 640, 1008, 16},  // a full record has no place after it
        {5, 40, 100, 4, 2},           // a narrow screen
        {5, 40, 20, 5, 1},            // narrower than a cell: one cell
    };
    for (const Case& c : cases) {
        TimelineCells cells = timelineCells(c.current, c.lastPlace, c.width, 400);
        EXPECT_EQ(cells.first, c.first) << c.current << "/" << c.lastPlace;
        EXPECT_EQ(cells.count, c.count) << c.current << "/" << c.lastPlace;
        EXPECT_EQ(cells.top, 400 - kTimelineHeight);
    }
    TimelineCells cells = timelineCells(30, 40, 640, 400);
    EXPECT_EQ(timelineFrameAt(cells, 0, 399), 22);
    EXPECT_EQ(timelineFrameAt(cells, 639, 380), 37);
    EXPECT_EQ(timelineFrameAt(cells, 100, 375), -1);
    cells = timelineCells(1, 2, 640, 400);
    EXPECT_EQ(timelineFrameAt(cells, 119, 390), 2);
    EXPECT_EQ(timelineFrameAt(cells, 120, 390), -1);
}

TEST(LayerPanel, RowsShowEveryValueAndTheFlagsAsMarks)
{
    struct Case {
        int32_t flags;
        const char* mark;
    };
    const Case cases[] = {
        {0, "....."},
        {kLayerFlipX, "X...."},
        {kLayerFlipY, ".Y..."},
        {kLayerTranslucent, "..T1."},
        {kLayerTranslucent | kLayerTranslucent2, "..T2."},
        {kLayerTranslucent2, "....."},  // without flag 1 the layer is not translucent
        {kLayerCorner, "....C"},
        {kLayerFlipX | kLayerFlipY | kLayerTranslucent | kLayerCorner | 0x40000, "XYT1C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerFlagsMark(c.flags), c.mark) << c.flags;

    TILE_FRAME layer = Layer(12, -40, 25, 32768);
    layer.angle = 1920;
    layer.shade = -7;
    layer.pal = 14;
    layer.flags = kLayerFlipY | kLayerTranslucent;
    EXPECT_EQ(layerPanelRow(layer, 2), "3   12   -40    25   64   x0.50 1920  337.5   -7  14 .YT1.");
    // The status line shows the same letters for a layer in use with flags.
    EXPECT_EQ(statusLayerFlagsMark(layer), ".YT1.");
    EXPECT_EQ(statusLayerFlagsMark(Layer(12, 0, 0)), "");
    TILE_FRAME unused{};
    unused.flags = kLayerFlipX;
    EXPECT_EQ(statusLayerFlagsMark(unused), "");
    EXPECT_EQ(layerZoomFactor(65536), "x1.00");
    EXPECT_EQ(layerZoomFactor(98304), "x1.50");
    EXPECT_EQ(layerAngleDegrees(512), "90.0");
    EXPECT_EQ(layerAngleDegrees(0), "0.0");
    EXPECT_EQ(layerPanelRow(TILE_FRAME{}, 7), "8    -");
}

TEST(LayerPanel, ClicksFindTheRowAndItsBoxes)
{
    const PanelBox box = layerPanelBox(PanelCorner::TopLeft, 640, 400, false);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 54);
    // Layer 8's row first, layer 1's last.
    const int firstRow = box.top + 4 + 13;
    EXPECT_EQ(layerPanelHit(box, 20, firstRow).layer, 7);
    EXPECT_EQ(layerPanelHit(box, 20, firstRow + 7 * 11 + 10).layer, 0);
    EXPECT_EQ(layerPanelHit(box, 20, firstRow + 8 * 11).part, PanelPart::None);
    EXPECT_EQ(layerPanelHit(box, 20, firstRow - 1).part, PanelPart::None);  // the header
    EXPECT_EQ(layerPanelHit(box, 20, firstRow + 11).part, PanelPart::Row);
    EXPECT_EQ(layerPanelHit(box, box.right - 4 - 20 - 4 + 1, firstRow + 11).part, PanelPart::Hide);
    EXPECT_EQ(layerPanelHit(box, box.right - 4 - 1, firstRow + 11).part, PanelPart::Solo);
    EXPECT_EQ(layerPanelHit(box, box.right + 1, firstRow + 11).part, PanelPart::None);
    // At the bottom it stays above the timeline.
    EXPECT_EQ(layerPanelBox(PanelCorner::BottomRight, 640, 400, true).bottom, 400 - kTimelineHeight - 4);
    EXPECT_EQ(layerPanelBox(PanelCorner::BottomRight, 640, 400, true).right, 636);
}

class PanelCornerTest : public RecordTest {};

TEST_F(PanelCornerTest, ThePanelTakesTheCornerThatCoversLeast)
{
    FRAMEINFO frames[2] = {};
    auto corner = [&](PanelCorner kept, size_t count = 1) {
        return layerPanelCorner(std::span(frames, count), 160, 100, kept, 640, 400, false);
    };
    // A 64 x 64 square at the top right of the view.
    frames[0].layers[0] = Layer(1, 120, -40);
    EXPECT_EQ(corner(PanelCorner::TopRight), PanelCorner::TopLeft);
    // Where no corner is free of it, the one kept so far stays unless
    // another covers clearly less.
    frames[0].layers[1] = Layer(1, -120, -40);
    EXPECT_EQ(corner(PanelCorner::TopRight), PanelCorner::BottomRight);
    frames[0].layers[2] = Layer(1, 120, 60);
    frames[0].layers[3] = Layer(1, -120, 60);
    EXPECT_EQ(corner(PanelCorner::TopLeft), PanelCorner::TopLeft);
    // Every frame counts: a second frame crowding the top left moves it.
    frames[1].layers[0] = Layer(1, -120, -40);
    frames[1].layers[1] = Layer(1, -100, -40);
    EXPECT_EQ(corner(PanelCorner::TopLeft, 2), PanelCorner::BottomRight);
    // Empty layers cover nothing.
    EXPECT_EQ(layerPanelCorner({}, 160, 100, PanelCorner::BottomLeft, 640, 400, true), PanelCorner::BottomLeft);
}

// Layers at the extremes of what the record holds: the panel's choice of
// corner, its rows and the layer's box on the screen keep to 64-bit sums
// (the sanitizer build reports any signed overflow).
TEST_F(PanelCornerTest, LayersAtTheExtremesOfTheRecord)
{
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    const TILE_FRAME layers[] = {
        Layer(1, kMax, kMax, kMax), Layer(1, kMin, kMin, kMax), Layer(1, kMax, kMin, kMin),
        Layer(1, 0, 0, kMax),       Layer(1, kMin, kMax, 1),    Layer(kMax, kMax, kMax, kMax),
        Layer(1, kMax, kMax, 0),    Layer(1, kMin, kMin, kMin),
    };
    for (const TILE_FRAME& layer : layers) {
        SCOPED_TRACE(testing::Message() << layer.id << " at " << layer.x << ", " << layer.y << " zoom " << layer.zoom);
        FRAMEINFO frames[1] = {};
        frames[0].layers[0] = layer;
        for (int origin : {kMin, 0, kMax}) {
            const PanelCorner corner =
                layerPanelCorner(std::span(frames, 1), origin, origin, PanelCorner::TopRight, 640, 400, true);
            EXPECT_GE(static_cast<int>(corner), 0);
            const FrameBox box = layerBox(layer, origin, origin);
            if (layer.zoom >= 0) {  // a negative zoom turns the box over
                EXPECT_LE(box.left, box.right);
                EXPECT_LE(box.top, box.bottom);
            }
        }
        EXPECT_FALSE(layerPanelRow(layer, 7).empty());
    }
}

TEST(StatusMarks, TheOnionSkinAndTheLayersTheViewHides)
{
    EXPECT_EQ(statusOnionMark(OnionSkin::Off), "");
    EXPECT_EQ(statusOnionMark(OnionSkin::Previous), "ONION -1");
    EXPECT_EQ(statusOnionMark(OnionSkin::PreviousAndNext), "ONION -1+1");
    LayerVisibility layers;
    EXPECT_EQ(statusLayersMark(layers), "");
    layers.hidden = 0b10010010;
    EXPECT_EQ(statusLayersMark(layers), "HIDE 258");
    EXPECT_FALSE(layers.shows(1));
    EXPECT_TRUE(layers.shows(0));
    layers.solo = 4;
    EXPECT_EQ(statusLayersMark(layers), "SOLO 5");
    EXPECT_TRUE(layers.shows(4));
    EXPECT_FALSE(layers.shows(0));
}

TEST(SoundChooser, LengthsRowsAndTheRowItOpensOn)
{
    EXPECT_DOUBLE_EQ(soundSeconds(11025, 0), 1.0);
    EXPECT_DOUBLE_EQ(soundSeconds(22050, 12), 0.5);  // 44100 Hz
    EXPECT_DOUBLE_EQ(soundSeconds(11025, 99), 1.0);  // an unknown code plays at 11025 Hz
    EXPECT_DOUBLE_EQ(soundSeconds(-5, 0), 0.0);

    const std::vector<SoundEffect> effects = {{5, "TICK", 0.5}, {12, "BOOM", 0.25}, {30, "WHOOSH", -1}};
    EXPECT_EQ(soundChooserStart(effects, 12), 1u);
    EXPECT_EQ(soundChooserStart(effects, 0), 0u);
    EXPECT_EQ(soundChooserStart(effects, 13), 2u);
    EXPECT_EQ(soundChooserStart(effects, 31), 2u);
    EXPECT_EQ(soundChooserStart({}, 3), 0u);
    EXPECT_EQ(soundChooserRow(effects[1]), "    12  BOOM        0.25 s");
    EXPECT_EQ(soundChooserRow(effects[2]), "    30  WHOOSH     no sample");
}

TEST(WindowTitle, TheFileNameAndAMarkForUnsavedChanges)
{
    EXPECT_EQ(viewWindowTitle("", false), "(untitled) - KAF Animation Editor");
    EXPECT_EQ(viewWindowTitle("", true), "(untitled) * - KAF Animation Editor");
    EXPECT_EQ(viewWindowTitle("walk", false), "walk.KAF - KAF Animation Editor");
    EXPECT_EQ(viewWindowTitle("anims/Run.kaf", true), "Run.KAF * - KAF Animation Editor");
}

}  // namespace
}  // namespace edtest
