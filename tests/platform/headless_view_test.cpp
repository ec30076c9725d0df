// The display settings, the headless window model, the absolute pointer and
// the wheel, through the platform's interface.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/temp_folder.h"

namespace {

// Fixture that runs the headless backend from a script written by each test. A test calls start()
// once, then presents frames with flip(); in the tests below each present carries out one script
// line, so the number of flips decides which lines have taken effect.
class HeadlessView : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so settings changed by one test do not reach the next.
    void TearDown() override { platShutdown(); }

    // The headless backend on a script, with a 640 x 400 screen open.
    void start(const std::string& script)
    {
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = dir / "script.txt";
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before platInit reads it. The long wait leaves the script still occupied after the
        // test's own lines.
        std::ofstream(options.scriptFile) << script << "wait 100000\n";
        ASSERT_TRUE(platInit(options));
        ASSERT_TRUE(platDisplayOpen(640, 400));
    }
    void flip() { platDisplayPresent(screen.data(), 640); }

    // One byte per pixel, all zero. Braces would take 640 * 400 as an element instead of a size.
    std::vector<uint8_t> screen = std::vector<uint8_t>(640 * 400);
    // Destroyed with the fixture, after TearDown, so the script file outlives the running
    // platform.
    TempFolder dir;
};

void expectPicture(const PlatView& view, PlatRect want, const std::string& what)
{
    EXPECT_EQ(view.picture.x, want.x) << what;
    EXPECT_EQ(view.picture.y, want.y) << what;
    EXPECT_EQ(view.picture.w, want.w) << what;
    EXPECT_EQ(view.picture.h, want.h) << what;
}

}  // namespace

TEST_F(HeadlessView, SettingsHoldFromBeforeInitUntilShutdown)
{
    EXPECT_FALSE(platDisplayFullscreen());
    EXPECT_EQ(platDisplayScaling(), PlatScaling::Fit);
    EXPECT_EQ(platDisplayAspect(), PlatAspect::Square);
    EXPECT_FALSE(platMouseAbsolute());
    EXPECT_EQ(platDisplayTitle(), "KAF Animation Editor");

    // Set before platInit on purpose: opening the display must pick these values up and not put
    // the defaults back.
    platDisplaySetFullscreen(true);
    platDisplaySetScaling(PlatScaling::Whole);
    platDisplaySetAspect(PlatAspect::FourByThree);
    platMouseSetAbsolute(true);
    platDisplaySetTitle("walk.KAF *");
    start("");
    EXPECT_TRUE(platDisplayFullscreen());
    EXPECT_EQ(platDisplayScaling(), PlatScaling::Whole);
    EXPECT_EQ(platDisplayAspect(), PlatAspect::FourByThree);
    EXPECT_TRUE(platMouseAbsolute());
    EXPECT_EQ(platDisplayTitle(), "walk.KAF *");
    PlatView view = platDisplayView();
    EXPECT_EQ(view.windowWidth, 1920) << "opened fullscreen";
    // Three columns per pixel would need 3 x 1.2 = 3.6, rounded to 4 rows, or 1600 lines, too tall
    // for 1080. Two columns give 2.4, rounded to 2 rows: 1280 x 800, with margins of 320 and 140.
    expectPicture(view, {320, 140, 1280, 800}, "whole 4:3 on 1920 x 1080");

    // TearDown shuts down once more after this, so platShutdown has to accept a second call.
    platShutdown();
    EXPECT_FALSE(platDisplayFullscreen());
    EXPECT_EQ(platDisplayScaling(), PlatScaling::Fit);
    EXPECT_EQ(platDisplayAspect(), PlatAspect::Square);
    EXPECT_FALSE(platMouseAbsolute());
    EXPECT_EQ(platDisplayTitle(), "KAF Animation Editor");
}

TEST_F(HeadlessView, WindowModelFollowsTheSettingsAndTheScript)
{
    start("window 1000 500\n");
    // Each step starts from the state the one before it left, so the order matters. Changing the
    // aspect keeps the 1280 x 800 window and only lays out the picture again: 800 x 4/3 gives 1067
    // columns and a left bar of 106. Leaving fullscreen brings the earlier window size back.
    const struct {
        const char* step;
        void (*act)();
        int windowW, windowH;
        PlatRect picture;
        int factorX, factorY;
    } steps[] = {
        {"opened on 1920 x 1080", [] {}, 1280, 800, {0, 0, 1280, 800}, 2, 2},
        {"4:3", [] { platDisplaySetAspect(PlatAspect::FourByThree); }, 1280, 800, {106, 0, 1067, 800}, 2, 2},
        {"fullscreen", [] { platDisplaySetFullscreen(true); }, 1920, 1080, {240, 0, 1440, 1080}, 3, 3},
        {"whole", [] { platDisplaySetScaling(PlatScaling::Whole); }, 1920, 1080, {320, 140, 1280, 800}, 2, 2},
        {"windowed again", [] { platDisplaySetFullscreen(false); }, 1280, 800, {0, 0, 1280, 800}, 2, 2},
        {"resized by the script",
         [] { platDisplayPresent(std::vector<uint8_t>(640 * 400).data(), 640); },
         1000,
         500,
         {180, 50, 640, 400},
         1,
         1},
        {"fit, square",
         [] {
             platDisplaySetScaling(PlatScaling::Fit);
             platDisplaySetAspect(PlatAspect::Square);
         },
         1000,
         500,
         {100, 0, 800, 500},
         2,
         2},
    };
    for (const auto& s : steps) {
        s.act();
        PlatView view = platDisplayView();
        EXPECT_EQ(view.screenWidth, 640) << s.step;
        EXPECT_EQ(view.windowWidth, s.windowW) << s.step;
        EXPECT_EQ(view.windowHeight, s.windowH) << s.step;
        expectPicture(view, s.picture, s.step);
        EXPECT_EQ(view.factorX, s.factorX) << s.step;
        EXPECT_EQ(view.factorY, s.factorY) << s.step;
    }
    platDisplayClose();
    expectPicture(platDisplayView(), {0, 0, 0, 0}, "closed");
    platDisplaySetAspect(PlatAspect::FourByThree);
    ASSERT_TRUE(platDisplayOpen(640, 400));
    // Nine tenths of 1080 is 972, which leaves room for 960 lines. The size is worked out afresh,
    // not taken from the closed 1000 x 500 window.
    EXPECT_EQ(platDisplayView().windowHeight, 960) << "a new window opens at twice 640 x 480";
}

TEST_F(HeadlessView, ScriptPlacesThePointerAndTurnsTheWheel)
{
    start("window 1000 500\n"
          "pointer 639 0\n"
          "wheel 3\n"
          "wheel -1\n"
          "pointer -1 0\n"
          "pointer 320 200\n");
    // Values no script line sets, to show that a refused call leaves the outputs alone.
    int x = -7, y = -7;
    flip();
    EXPECT_EQ(platDisplayView().windowWidth, 1000);
    flip();
    EXPECT_FALSE(platMousePointer(&x, &y)) << "no absolute pointer asked for";
    EXPECT_EQ(x, -7);
    // Takes effect at once on the position the script has already set, without another present.
    platMouseSetAbsolute(true);
    ASSERT_TRUE(platMousePointer(&x, &y));
    EXPECT_EQ(x, 639) << "the right edge of an 800 x 500 picture";
    EXPECT_EQ(y, 0);
    platDisplaySetAspect(PlatAspect::FourByThree);
    // The pointer keeps its place in the window, near column 899. At 4:3 the 500 lines allow 667
    // columns starting at 166, so the picture now ends at column 832.
    EXPECT_FALSE(platMousePointer(&x, &y)) << "the picture narrowed under the pointer, now on the black bar";
    platDisplaySetAspect(PlatAspect::Square);
    flip();
    EXPECT_EQ(platMouseReadWheel(), 3);
    EXPECT_EQ(platMouseReadWheel(), 0) << "reading clears the steps";
    flip();
    EXPECT_EQ(platMouseReadWheel(), -1);
    flip();
    EXPECT_FALSE(platMousePointer(&x, &y)) << "left of the screen: on the black bar";
    flip();
    ASSERT_TRUE(platMousePointer(&x, &y));
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 200);
    platMouseSetAbsolute(false);
    EXPECT_FALSE(platMousePointer(&x, &y));
}

TEST_F(HeadlessView, LeavingTheAbsolutePointerReleasesTheButtons)
{
    start("button left down\nbutton right down\n");
    platMouseSetAbsolute(true);
    flip();
    flip();
    // Left counts 1 and right 2, so 3 means both are held.
    EXPECT_EQ(platMouseButtons(), 3);
    platMouseSetAbsolute(true);
    EXPECT_EQ(platMouseButtons(), 3) << "asking again changes nothing";
    platMouseSetAbsolute(false);
    // The script has no line that lets the buttons go; only the change of mode clears them.
    EXPECT_EQ(platMouseButtons(), 0);
}

TEST(DisplayTitle, ShowsUtf8AndMarksEverythingElse)
{
    // Malformed UTF-8 gives one mark for each byte, while a well-formed control character gives
    // one in all. A hex escape takes in every hex digit after it, so a letter from a to f must not
    // follow one directly.
    const struct {
        std::string set, shown;
    } cases[] = {
        {"walk.KAF *", "walk.KAF *"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a\xff\xc3xb", "a??xb"},                 // a byte that is no UTF-8, a lead without its follower
        {"tab\there\nDEL\x7f", "tab?here?DEL?"},  // control characters
        {"C1 \xc2\x85 end", "C1 ? end"},          // one mark for a whole control character
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "?? ??? ????"},  // overlong, surrogate, past U+10FFFF
        {"cut \xe2\x82", "cut ??"},
        {"", ""},
    };
    for (const auto& c : cases) {
        platDisplaySetTitle(c.set);
        EXPECT_EQ(platDisplayTitle(), c.shown) << c.set;
    }
    // This test has no fixture, so it puts the default title back itself.
    platShutdown();
}
