// The credits over the title: how the two files become lines, how the rows
// rise and how long the credits last, and that a click stops them.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "screens/credits.h"
#include "screens/title_screen.h"
#include "tests/screens/front_end_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text) {
    char* slots[kCreditLineSlots] = {};
    const int16_t count = SplitCreditLines(reinterpret_cast<const uint8_t*>(text.data()), text.size(), slots);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.emplace_back(slots[i]);
    for (int i = 0; i < kCreditLineSlots; ++i) EXPECT_EQ(slots[i] != nullptr, i < count) << i;
    SplitCreditLines(nullptr, 0, slots);  // frees them
    return lines;
}

TEST(CreditLines, RunsOfPrintableCharactersMakeTheLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string long300(300, 'x');
    const Case cases[] = {
        {"line ends of any kind", "Design\r\nOrla\nMarek\r\n", {"Design", "Orla", "Marek"}},
        {"blank lines make no line", "\r\n\r\nA\r\n\r\n\r\nB", {"A", "B"}},
        {"tabs and spaces belong to a line", "A\tB  C\r\n", {"A\tB  C"}},
        {"control and high bytes separate",
         std::string("A\x01"
                     "B\x80"
                     "C\x7f"
                     "D"),
         {"A", "B", "C", "D"}},
        {"300 characters are 255 and 45", long300, {std::string(255, 'x'), std::string(45, 'x')}},
        {"nothing printable", "\r\n\x02\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.lines) << c.name;
}

TEST(CreditLines, AFileOfMoreThanFiveHundredLinesKeepsTheFirstFiveHundred) {
    std::string text;
    for (int i = 0; i < 520; ++i) text += "line " + std::to_string(i) + "\n";
    const std::vector<std::string> lines = Split(text);
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.back(), "line 499");
}

using CreditsTest = FrontEndTest;

bool CreditsRunning() { return (gTitleButtons[9].flags & BTN_ENABLED) != 0; }

std::string RowText(const CreditRow& row) { return row.text != nullptr ? row.text : ""; }

// One file empty and one of n lines: only that column shows text, and the
// credits last n + 18 steps: row 17 - k takes line 0 at step k and shows line
// i at step k + i; row 0 shows its last line at step n + 16, no text (index
// n) at step n + 17, and at step n + 18 it empties and nothing moves.
TEST_F(CreditsTest, TheLongerColumnDecidesHowLongTheyLast) {
    folder_.Write("credits.ylk", std::string("\r\n\r\n"));
    folder_.Write("credits.orv", std::string("One\r\nTwo\r\n\r\nThree\r\n"));
    const ButtonRecord& b = gTitleButtons[6];
    Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    ASSERT_TRUE(CreditsRunning());
    ASSERT_EQ(gCreditCount, 3);
    // Start again from the first step, whatever the redraws did meanwhile.
    InitCredits();
    for (int step = 1; step <= 2; ++step) StepCredits();
    EXPECT_EQ(RowText(gCreditRowsRight[15]), "One");
    EXPECT_EQ(RowText(gCreditRowsRight[16]), "Two");
    EXPECT_EQ(RowText(gCreditRowsRight[17]), "Three");
    for (const CreditRow& row : gCreditRowsLeft) EXPECT_EQ(row.text, nullptr);
    for (int step = 3; step <= 3 + 17; ++step) {
        StepCredits();
        ASSERT_TRUE(CreditsRunning()) << "step " << step;
    }
    StepCredits();
    EXPECT_FALSE(CreditsRunning()) << "stopped at step 21";
    EXPECT_TRUE(gTitleButtons[0].flags & BTN_ENABLED);
    EXPECT_FALSE(gTitleButtons[1].flags & BTN_ENABLED);
}

TEST_F(CreditsTest, RunOverTheTitleUntilAClickStopsThem) {
    const ButtonRecord& b = gTitleButtons[6];
    Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    ASSERT_TRUE(CreditsRunning());
    ASSERT_GT(gCreditCount, 10) << "the demo credits";
    EXPECT_EQ(gHotSpotIx, 9) << "the whole screen is the stop button";
    for (int button = 0; button <= 8; ++button) EXPECT_FALSE(gTitleButtons[button].flags & BTN_ENABLED) << button;
    // The rows rise three pixels a redraw and a row every eleven.
    ASSERT_TRUE(RunUntil([] { return gCreditRowsLeft[10].text != nullptr; }));
    Snapshot("rising");
    ASSERT_TRUE(CreditsRunning());

    Click(400, 300);
    EXPECT_FALSE(CreditsRunning());
    EXPECT_EQ(gGameMode, GAME_TITLE);
    for (int button : {0, 2, 3, 4, 5, 6, 8}) EXPECT_TRUE(gTitleButtons[button].flags & BTN_ENABLED) << button;
    for (int button : {1, 7}) EXPECT_FALSE(gTitleButtons[button].flags & BTN_ENABLED) << button;
    EXPECT_FALSE(gTitleButtons[0].flags & BTN_NO_HOVER);
    Snapshot("stopped");
}

TEST_F(CreditsTest, WithoutTheFirstFileTheyStopAtTheFirstStep) {
    std::remove((folder_.Path() + "/credits.ylk").c_str());
    const ButtonRecord& b = gTitleButtons[6];
    Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_TRUE(RunUntil([] { return !CreditsRunning(); }));
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

}  // namespace
