// The list widget of the file boxes: moving the choice, scrolling it into
// view, and a left press choosing the line under it.
#include "gui/list_box.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("LINE" + std::to_string(i) + ".KAF");
    return lines;
}

// 8 rows of 10 pixels inside a 2-pixel frame.
constexpr int kTop = 4, kHeight = 84;

TEST(ListBox, MovesWithinTheListAndScrollsTheChoiceIntoView)
{
    ListBox list(0, kTop, 140, kHeight, Lines(12), 3, "No files");
    EXPECT_EQ(list.rowsShown(), 8);
    EXPECT_EQ(list.chosen(), -1);
    list.Move(-1);  // from nothing, up: the last
    EXPECT_EQ(list.chosen(), 11);
    EXPECT_EQ(list.firstShown(), 4);
    list.Move(-20);
    EXPECT_EQ(list.chosen(), 0);
    EXPECT_EQ(list.firstShown(), 0);
    list.Move(9);
    EXPECT_EQ(list.chosen(), 9);
    EXPECT_EQ(list.firstShown(), 2);

    ListBox empty(0, 0, 140, kHeight, {}, -1, "No files");
    empty.Move(1);
    empty.Choose(0);
    EXPECT_EQ(empty.chosen(), -1);
}

TEST(ListBox, ALeftPressChoosesTheLineUnderIt)
{
    ListBox list(0, kTop, 140, kHeight, Lines(12), -1, "No files");
    list.Choose(11);  // lines 4 to 11 shown
    struct Case {
        int y;  // in the owner's coordinates
        int button;
        int chosen;
    } cases[] = {
        {kTop + 2, 0, 4},          {kTop + 2 + 10 * 3 + 9, 0, 7}, {kTop + 1, 0, 7},
        {kTop + 2 + 10 * 5, 1, 7}, {kTop + 2 + 10 * 7, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        GEVENT event{};
        event.type = evMouseDown;
        event.button = c.button;
        event.x = 20;
        event.y = c.y;
        list.HandleEvent(&event);
        EXPECT_EQ(list.chosen(), c.chosen);
    }
}

}  // namespace
