// Button and shape drawing: the mapping of button picture numbers to shape
// sets, the frame drawn for each state, the act-on-press marker and the blink
// overlay, the drawing callbacks, the help of the hovered button, and the
// dirty rectangle of DrawShape.
#include "engine/button_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/program.h"
#include "foundation/popup_messages.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "tests/engine/display_fixture.h"

namespace {

// --- Picture numbers ------------------------------------------------------------

TEST(ButtonShapes, NumbersMapToASetAFrameAndStateOffsets) {
    // One picture number and what GetButtonShapeTable must make of it. The number goes in through
    // a pointer and comes back as a frame of the returned set; the state offsets are left in
    // globals, to be added to that frame.
    struct Case {
        int16_t number;
        ShapeTable* table;  // null: names no frame
        int16_t frame;
        int16_t hover, pressed, greyed;
    };
    // The rows pin the ends of the number ranges as well as the gaps between them. Picture 200
    // lies 24 past 176, so it is frame 24 of the button set, and its pressed frame is 24 + 478 =
    // 502.
    const Case cases[] = {
        {0, &gStartShapes, 0, 0, 0, 0},
        {1, &gBannerChShapes, 0, 0, 0, 0},
        {3, &gBriefShapes, 0, 0, 0, 0},
        {12, &gManageShapes, 8, 0, 0, 0},
        {42, &gStatsShapes, 29, 0, 0, 0},
        {43, &gBannersShapes, 0, 0, 0, 0},
        {63, &gConfigPanelShapes, 3, 0, 0, 0},
        {110, &gConfigShapes, 46, 0, 0, 0},
        {111, &gPathShapes, 0, 0, 0, 0},
        {112, &gCampaignScreenShapes, 0, 0, 0, 0},
        {113, nullptr, 0, 0, 0, 0},
        {114, &gScreenArtShapes, 0, 0, 0, 0},
        {132, &gScreenArtShapes, 18, 0, 0, 0},
        {134, &gCareerShapes, 0, 0, 0, 0},
        {147, &gGameOptShapes, 12, 0, 0, 0},
        {148, nullptr, 0, 0, 0, 0},
        {151, &gBarBaseShapes, 2, 0, 0, 0},
        {152, nullptr, 0, 0, 0, 0},
        {158, &gViewUnitShapes, 5, 0, 0, 0},
        {159, &gMapListShapes, 0, 0, 0, 0},
        {162, &gBadgesShapes, 2, 0, 0, 0},
        {170, &gBadgesShapes, 10, 0, 12, 24},
        {175, &gLoadSaveShapes, 0, 0, 0, 0},
        {176, &gKstBtnsShapes, 0, 239, 478, 717},
        {200, &gKstBtnsShapes, 24, 239, 478, 717},
        {414, &gKstBtnsShapes, 238, 239, 478, 717},
        {415, nullptr, 0, 0, 0, 0},
        {-1, nullptr, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int16_t shape = c.number;
        // A stale value is planted so that an expected 0 proves the call wrote the pressed offset
        // and did not merely leave it. The row order does the same for the greyed offset: 175
        // follows 170, which set it to 24.
        gButtonPressedOffset = 99;
        ShapeTable* table = GetButtonShapeTable(&shape);
        EXPECT_EQ(table, c.table) << c.number;
        if (c.table == nullptr) {
            // A number that names no frame must come back unchanged. The offsets are not looked at
            // here, since without a set they have no meaning.
            EXPECT_EQ(shape, c.number) << "left alone";
            continue;
        }
        EXPECT_EQ(shape, c.frame) << c.number;
        EXPECT_EQ(gButtonNormalOffset, 0) << c.number;
        EXPECT_EQ(gButtonHoverOffset, c.hover) << c.number;
        EXPECT_EQ(gButtonPressedOffset, c.pressed) << c.number;
        EXPECT_EQ(gButtonGreyedOffset, c.greyed) << c.number;
    }
}

// --- Drawing ---------------------------------------------------------------------

constexpr uint16_t kMarkerColour = 0x1234;
// No test frame has this colour (the sets use 1 to 956 and 2000 to 2038, the marker 4660), so a
// pixel that still holds it was not drawn on.
constexpr uint16_t kBackground = 0xFFFF;

// The log both callbacks append to, in the order they run. It is shared by the tests, so SetUp
// empties it.
std::vector<std::string> gCallbacks;
void PreDraw(int16_t index) { gCallbacks.push_back("pre " + std::to_string(index)); }
void PostDraw(int16_t index) { gCallbacks.push_back("post " + std::to_string(index)); }

// Makes a 40 x 20 button, as the right and bottom edges are inclusive. Both callbacks are set
// whatever the flags say, so a test can show that the flags alone decide whether they run. The
// values are positional and must follow the member order of ButtonRecord.
ButtonRecord Pictured(uint16_t flags, int16_t left, int16_t top, int16_t shape) {
    return ButtonRecord{flags,
                        left,
                        top,
                        static_cast<int16_t>(left + 39),
                        static_cast<int16_t>(top + 19),
                        shape,
                        -1,
                        0,
                        PreDraw,
                        PostDraw,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};
}
// Closes a button table. The drawing code is given only a pointer to the first record, so this
// record is what tells it where to stop.
ButtonRecord EndRecord() {
    return ButtonRecord{BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// The interface sets with frames of 4 x 4 pixels whose colour tells the
// frame: 1 + frame in the button set, 2000 + frame in the badges.
class ButtonDrawing : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Four states of 239 frames make 956: the highest frame reached is 238 + 717 = 955. With 1
        // as the first colour, a frame's colour is its number plus one.
        gKstBtnsShapes = *SolidFrames(956, 1);
        gBadgesShapes = *SolidFrames(39, 2000);
        std::vector<ShapeImage16> marker;
        // All three frames look the same, so the marker test does not depend on which of them is
        // used as the marker.
        for (int i = 0; i < 3; ++i) marker.push_back(RawShape(2, 2, [](int, int) { return kMarkerColour; }));
        gBarBaseShapes = *MakeTable(marker);
        for (ShapeImage16& s : marker) FreeShape(&s);
        FillPixels(gBackSurface, [](int, int) { return kBackground; });
        gCallbacks.clear();
        // These globals steer the drawing and would carry over from an earlier test: a dirty panel
        // suppresses the pre-draw callback, hidden buttons are not drawn at all, and the mode
        // decides where help is placed.
        gPanelDirty = 0;
        gButtonsHidden = 0;
        gBlinkButtonIx = -1;
        gGameMode = GAME_TITLE;
        ClearDirtyRects();
    }
    void TearDown() override {
        // The tables were the tests' own and are gone.
        gHotSpotList = nullptr;
        gPrevHotSpotList = nullptr;
        gPressedHotSpot = -1;
        gDrawHotSpotList = nullptr;
        // Emptied so that nothing run later can draw with the frames built for this test.
        gKstBtnsShapes = ShapeTable{};
        gBadgesShapes = ShapeTable{};
        gBarBaseShapes = ShapeTable{};
        DisplayTest::TearDown();
    }
    // Builds a table of count single-coloured frames, the colour rising by one from firstColour,
    // so one pixel read back tells which frame was drawn. The source shapes are freed once the
    // table is made; the table is all the tests keep.
    ShapeTable* SolidFrames(int count, int firstColour) {
        std::vector<ShapeImage16> shapes;
        for (int i = 0; i < count; ++i) {
            const auto colour = static_cast<uint16_t>(firstColour + i);
            shapes.push_back(RawShape(4, 4, [colour](int, int) { return colour; }));
        }
        ShapeTable* table = MakeTable(shapes);
        for (ShapeImage16& s : shapes) FreeShape(&s);
        return table;
    }
    // The table current and the redraw begun with it, as UpdateScreen leaves them.
    void MakeCurrent(std::vector<ButtonRecord>* table) {
        // Both globals point into the vector's own storage. The table must therefore be complete
        // before this call, since a later push_back could move the records; changing a record in
        // place is fine and is seen by the next draw.
        SetButtonTable(table->data());
        gDrawHotSpotList = table->data();
    }
    uint16_t At(int x, int y) { return PixelAt(gBackSurface, x, y); }
};

// Covers the order in which states win over each other: pressed over hovered, greyed over hovered,
// checked over greyed. The badges have a hover offset of 0, so a hovered badge keeps its normal
// frame.
TEST_F(ButtonDrawing, EachStateDrawsItsFrame) {
    struct Case {
        const char* name;
        uint16_t flags;
        int16_t shape;
        bool hovered;
        // False stands for a redraw that belongs to another table. The hover frame is then
        // withheld, although the button is still the hovered one.
        bool redrawTableCurrent;
        uint16_t colour;
    };
    // Picture 200 is frame 24 of the button set: 24, 263, 502, 741 by state.
    // Picture 170 is frame 10 of the badges: pressed 22, greyed 34, hovered 10.
    const Case cases[] = {
        {"Normal", BTN_ENABLED, 200, false, true, 1 + 24},
        {"Hovered", BTN_ENABLED, 200, true, true, 1 + 263},
        {"HoveredUnderAnOverlay", BTN_ENABLED, 200, true, false, 1 + 24},
        {"HoveredWithoutHover", BTN_ENABLED | BTN_NO_HOVER, 200, true, true, 1 + 24},
        {"Pressed", BTN_ENABLED | BTN_PRESSED, 200, true, true, 1 + 502},
        {"Checked", BTN_ENABLED | BTN_CHECKED, 200, false, true, 1 + 502},
        {"Greyed", BTN_GREYED, 200, true, true, 1 + 741},
        {"CheckedBeatsGreyed", BTN_GREYED | BTN_CHECKED, 200, false, true, 1 + 502},
        {"BadgeNormal", BTN_ENABLED, 170, false, true, 2000 + 10},
        {"BadgeHovered", BTN_ENABLED, 170, true, true, 2000 + 10},
        {"BadgePressed", BTN_ENABLED | BTN_PRESSED, 170, false, true, 2000 + 22},
        {"BadgeGreyed", BTN_GREYED, 170, false, true, 2000 + 34},
    };
    for (const Case& c : cases) {
        std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE | c.flags, 100, 100, c.shape), EndRecord()};
        MakeCurrent(&table);
        // Has to come after MakeCurrent, which sets this pointer to the table.
        if (!c.redrawTableCurrent) gDrawHotSpotList = nullptr;
        gHotSpotIx = c.hovered ? 0 : -1;
        DrawButton(0);
        EXPECT_EQ(At(100, 100), c.colour) << c.name;
        // The frame is 4 x 4 and sits at the button's top left corner, so (103,103) is its last
        // pixel; together the two checks show that it was drawn whole.
        EXPECT_EQ(At(103, 103), c.colour) << c.name;
    }
}

TEST_F(ButtonDrawing, APressedActOnPressButtonCarriesTheMarker) {
    std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE | BTN_ENABLED | BTN_PRESSED | BTN_ON_PRESS, 100, 100, 176),
                                       EndRecord()};
    MakeCurrent(&table);
    DrawButton(0);
    // Picture 176 is frame 0 of the button set, so the pressed frame is 478 itself. The marker
    // comes on top of the picture but far from it, which leaves this pixel readable.
    EXPECT_EQ(At(100, 100), 1 + 478);
    // Centred on the button (100,100)-(139,119): (119 - 1, 109 - 1).
    EXPECT_EQ(At(118, 108), kMarkerColour);
    // The marker is 2 x 2, so this is its last pixel. The next check, one column left of its first
    // pixel, shows that it starts no earlier.
    EXPECT_EQ(At(119, 109), kMarkerColour);
    EXPECT_EQ(At(117, 108), kBackground);
}

// The second button has both callbacks but neither flag, so it must log nothing. The third shows
// that a plain picture honours the post-draw flag too.
TEST_F(ButtonDrawing, CallbacksRunAroundThePictureOnlyWithTheirFlags) {
    std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW, 0, 0, 200),
                                       Pictured(BTN_PICTURE, 50, 0, 200),
                                       Pictured(BTN_PLAIN_PICTURE | BTN_POST_DRAW, 100, 0, 200), EndRecord()};
    MakeCurrent(&table);
    DrawCurrentButtons();
    EXPECT_EQ(gCallbacks, (std::vector<std::string>{"pre 0", "post 0", "post 2"}));
    gCallbacks.clear();
    // A dirty panel holds back the pre-draw callback only; the post-draw one still runs.
    gPanelDirty = 1;
    DrawButton(0);
    EXPECT_EQ(gCallbacks, std::vector<std::string>{"post 0"}) << "no pre-draw while the panel is redrawn whole";
}

TEST_F(ButtonDrawing, OnlyPicturedButtonsOfTheTableAreDrawn) {
    // The record after the end record is a complete, drawable button, so a scan that ran on would
    // show up at x = 150.
    std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE, 0, 0, 200), Pictured(BTN_ENABLED, 50, 0, 200),
                                       Pictured(BTN_PLAIN_PICTURE | BTN_PRESSED, 100, 0, 200), EndRecord(),
                                       Pictured(BTN_PICTURE, 150, 0, 200)};
    MakeCurrent(&table);
    DrawCurrentButtons();
    EXPECT_EQ(At(0, 0), 1 + 24);
    EXPECT_EQ(At(50, 0), kBackground) << "a button without picture is not shown";
    EXPECT_EQ(At(100, 0), 1 + 24) << "a plain picture has no states";
    EXPECT_EQ(At(150, 0), kBackground) << "past the end record";

    FillPixels(gBackSurface, [](int, int) { return kBackground; });
    // Neither index may draw: -1 is no button, and 4 lies behind the end record at 3, even though
    // the vector does have a record there.
    DrawButton(-1);
    DrawButton(4);
    // Hiding the buttons must stop both ways of drawing, by index and by table. Button 0 was drawn
    // a moment ago with the same flags, so the background left at (0,0) is due to this switch.
    gButtonsHidden = 1;
    DrawButton(0);
    DrawButtonTable(table.data());
    EXPECT_EQ(At(0, 0), kBackground);
    EXPECT_EQ(At(150, 0), kBackground);
}

TEST_F(ButtonDrawing, APressedBlinkButtonShowsItsStartPhase) {
    std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE | BTN_ENABLED | BTN_BLINK, 100, 100, 200),
                                       Pictured(BTN_PICTURE | BTN_ENABLED | BTN_BLINK | BTN_CHECKED, 200, 100, 200),
                                       EndRecord()};
    MakeCurrent(&table);
    // Set by hand because the press is passed straight to ScanButtons, with no window message
    // handling to record the button as down.
    gLeftButtonDown = 1;
    ScanButtons(WM_LBUTTONDOWN, 110, 110);
    EXPECT_EQ(gBlinkButtonIx, 0);
    EXPECT_EQ(gBlinkPhase, 0);
    // Seven steps give the phases 0 to 6, which is why a checked button starts at 6 below.
    EXPECT_EQ(gBlinkCount, 7);
    // The overlay: frame 26 x phase + picture number + 213 of the same set.
    EXPECT_EQ(At(100, 100), 1 + 413);

    ScanButtons(WM_LBUTTONDOWN, 210, 110);
    EXPECT_EQ(gBlinkButtonIx, 1);
    EXPECT_EQ(gBlinkPhase, 6) << "a checked button counts down from the last step";
    EXPECT_EQ(gBlinkStep, -1);
    // For phase 6 the overlay is frame 156 + 200 + 213 = 569, shown as colour 570.
    EXPECT_EQ(At(200, 100), 1 + 26 * 6 + 413);
    EXPECT_EQ(At(100, 100), 1 + 24) << "the earlier button is drawn plain: no overlay, no longer pressed";
    AnimateButtons();
    EXPECT_EQ(gBlinkPhase, 6) << "nothing advances the phase";
    // Put back here because this fixture's own SetUp and TearDown do not touch it.
    gLeftButtonDown = 0;
}

TEST_F(ButtonDrawing, HelpDrawsTheHoverFrameOfTheButtonEntered) {
    std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE | BTN_ENABLED, 100, 100, 200),
                                       Pictured(BTN_PICTURE | BTN_ENABLED | BTN_NO_HOVER, 200, 100, 200), EndRecord()};
    // With -1 in place of a text number, the test concerns the hover frame alone.
    table[0].helpText = -1;
    table[1].helpText = -1;
    MakeCurrent(&table);
    gHotSpotIx = 0;
    ShowButtonHelp();
    EXPECT_EQ(At(100, 100), 1 + 263);
    EXPECT_EQ(gShownHotSpotIx, 0);

    // The same button again changes nothing.
    FillPixels(gBackSurface, [](int, int) { return kBackground; });
    // The buffer was wiped first, so any drawing would show. ShowButtonHelp compares the hovered
    // index with gShownHotSpotIx and does nothing while they agree.
    ShowButtonHelp();
    EXPECT_EQ(At(100, 100), kBackground);

    // Moving on redraws the button left; a no-hover button gets no hover frame.
    gHotSpotIx = 1;
    // Button 0 gets its normal frame back because it is no longer hovered. Button 1 is not drawn
    // at all, not even in its normal frame, yet it is recorded as the one shown.
    ShowButtonHelp();
    EXPECT_EQ(gShownHotSpotIx, 1);
    EXPECT_EQ(At(100, 100), 1 + 24);
    EXPECT_EQ(At(200, 100), kBackground);

    // Out of the table: nothing.
    gHotSpotIx = 5;
    // An index beyond the table must leave the recorded button as it was.
    ShowButtonHelp();
    EXPECT_EQ(gShownHotSpotIx, 1);
}

// --- Labels and help texts ---------------------------------------------------------

constexpr int16_t kHelpText = 300;
// A writable array, because gGuiText holds plain char pointers. It lives as long as the program,
// so the borrowed table entry cannot dangle during a test.
char gHelpWording[] = "Leave the field";

// Where text of a colour was drawn in a region of the back buffer.
struct Box {
    // Starts inside out, so the first matching pixel sets all four edges through min and max.
    // Edges are inclusive, and a right edge still at -1 means that nothing was found.
    int left = 10000, top = 10000, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

// Lends one entry of the game's text table a known wording and measures it with the font in use.
// The tests work out the expected places from that width and so hold no font-dependent numbers.
class ButtonText : public ButtonDrawing {
protected:
    void SetUp() override {
        ButtonDrawing::SetUp();
        savedText_ = gGuiText[kHelpText];
        gGuiText[kHelpText] = gHelpWording;
        width_ = GetTextWidth(gHelpWording);
        ASSERT_GT(width_, 20);
        // With every slot free, the tests can expect the next popup in slot 0.
        for (PopupMessage& p : gPopupMessages) p.active = 0;
    }
    void TearDown() override {
        // The entry belongs to a table shared by the whole program, so it must not keep pointing
        // at the test's wording.
        gGuiText[kHelpText] = savedText_;
        ButtonDrawing::TearDown();
    }
    // Returns the smallest box around the pixels of exactly this colour within the region, whose
    // limits are inclusive. The region has to lie inside the back buffer, as nothing is clipped
    // here.
    Box Find(uint16_t pixel, int left, int top, int right, int bottom) {
        Box box;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                if (At(x, y) != pixel) continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }
    char* savedText_ = nullptr;
    int32_t width_ = 0;
};

TEST_F(ButtonText, HelpIsAPopupPlacedByTheMode) {
    struct Case {
        const char* name;
        int32_t mode;
        int16_t index;  // the button hovered; all are (100,100)-(199,149)
        bool hoverFrame;
        // Besides -1, an x of -2 stands for one pixel left of centred; any other value is the
        // expected screen position.
        int32_t x, y;  // -1: centred on the button
    };
    // Army management and the encyclopedia put the text in a fixed place and draw no hover frame.
    // The war room treats buttons 5 and 6 differently, so there the index decides as well as the
    // mode.
    const Case cases[] = {
        {"Centred", GAME_TITLE, 0, true, -1, 99},
        {"ArmyManagementBottomLeft", GAME_MANAGE, 0, false, 25, 560},
        {"EncyclopediaBottomLeft", GAME_ENCYCLOPEDIA, 0, false, 25, 560},
        {"WarRoomItemsOnTheirTop", GAME_WAR_ROOM, 5, true, -2, 106},
        {"WarRoomOtherButtonsCentred", GAME_WAR_ROOM, 6, true, -1, 99},
        {"BriefingTopRight", GAME_BRIEFING, 0, true, 624, 40},
    };
    for (const Case& c : cases) {
        // Seven buttons, so that the indexes 5 and 6 exist. They all lie at the same spot, but
        // only the hovered one is widened and given the help text.
        std::vector<ButtonRecord> table(7, Pictured(BTN_PICTURE | BTN_ENABLED, 100, 100, 200));
        table[c.index].right = 199;
        table[c.index].bottom = 149;
        table[c.index].helpText = kHelpText;
        table.push_back(EndRecord());
        MakeCurrent(&table);
        FillPixels(gBackSurface, [](int, int) { return kBackground; });
        // Frees slot 0 again, so that each case's popup lands there and its active flag is not
        // left over from the case before.
        gPopupMessages[0].active = 0;
        gGameMode = c.mode;
        gHotSpotIx = c.index;
        ShowButtonHelp();
        // Half the inclusive span, 99 / 2 = 49, puts the middle at 149; a text 80 pixels wide
        // would start at 149 - 40 = 109.
        const int32_t centred = 100 + 99 / 2 - width_ / 2;
        const int32_t x = c.x == -1 ? centred : c.x == -2 ? centred - 1 : c.x;
        EXPECT_EQ(gPopupMessages[0].active, 1) << c.name;
        EXPECT_EQ(gPopupMessages[0].x, x) << c.name;
        EXPECT_EQ(gPopupMessages[0].y, c.y) << c.name;
        EXPECT_STREQ(gPopupMessages[0].text, gHelpWording) << c.name;
        EXPECT_EQ(At(100, 100), c.hoverFrame ? 1 + 263 : kBackground) << c.name;
        EXPECT_EQ(gShownHotSpotIx, c.index) << c.name;
        EXPECT_EQ(gTextColor, 0) << c.name;
        // Several cases in a row hover button 0. Without this, ShowButtonHelp would take it for
        // the button already shown and do nothing.
        gShownHotSpotIx = -1;
    }
    gGameMode = GAME_NONE;
}

TEST_F(ButtonText, HelpNearTheRightEdgeEndsAtTheEdge) {
    // The centred text would start at 750 and run past the screen.
    ASSERT_GE(width_, 50);
    // Chosen so that the button's middle, left + 50, is 750 + width_ / 2 and the centred text
    // starts at 750. With a width of 80 the button starts at 740 and the text would end near 830,
    // so it is moved back to 799 - 80 = 719.
    const auto left = static_cast<int16_t>(750 + width_ / 2 - 50);
    std::vector<ButtonRecord> table = {Pictured(BTN_PICTURE | BTN_ENABLED, left, 100, 200), EndRecord()};
    table[0].right = static_cast<int16_t>(left + 100);
    table[0].helpText = kHelpText;
    MakeCurrent(&table);
    gHotSpotIx = 0;
    ShowButtonHelp();
    EXPECT_EQ(gPopupMessages[0].x, 799 - width_);
}

// Two kinds of label that open no popup: the plain one prints its help on the button, the centred
// one prints nothing when hovered.
TEST_F(ButtonText, LabelledButtonsPrintTheirHelpOnTheScreen) {
    std::vector<ButtonRecord> table = {Pictured(BTN_ENABLED | BTN_LABEL, 100, 100, -1),
                                       Pictured(BTN_PICTURE | BTN_ENABLED | BTN_LABEL_CENTRED, 300, 100, 200),
                                       EndRecord()};
    for (ButtonRecord& b : table) {
        b.right = static_cast<int16_t>(b.left + 149);
        b.bottom = 149;
        b.helpText = kHelpText;
    }
    table[2].flags = BTN_END;
    MakeCurrent(&table);
    gHotSpotIx = 0;
    ShowButtonHelp();
    EXPECT_EQ(gPopupMessages[0].active, 0) << "a label shows its help in place";
    const Box printed = Find(TextColorToPixel(0), 100, 100, 260, 160);
    ASSERT_FALSE(printed.Empty());
    // The box begins at the first coloured pixel, which can lie slightly inside the first letter,
    // hence the tolerance of 2.
    EXPECT_NEAR(printed.left, 100 + 149 / 2 - width_ / 2, 2);

    FillPixels(gBackSurface, [](int, int) { return kBackground; });
    gHotSpotIx = 1;
    ShowButtonHelp();
    EXPECT_EQ(gPopupMessages[0].active, 0) << "a centred label shows no help";
    EXPECT_TRUE(Find(TextColorToPixel(0), 300, 90, 460, 160).Empty());
    // The hover is still recorded, although no help was shown for it.
    EXPECT_EQ(gShownHotSpotIx, 1);
}

TEST_F(ButtonText, LabelsTakeTheirPlaceAndColourByState) {
    std::vector<ButtonRecord> table = {
        Pictured(BTN_ENABLED | BTN_LABEL, 100, 100, -1), Pictured(BTN_PICTURE | BTN_ENABLED | BTN_LABEL, 100, 200, 200),
        Pictured(BTN_PICTURE | BTN_ENABLED | BTN_LABEL | BTN_LABEL_CENTRED, 100, 300, 200), EndRecord()};
    // The rows are 100 pixels apart and each button is 60 high, so a search within one button's
    // rectangle cannot pick up another's label.
    for (int i = 0; i < 3; ++i) {
        table[i].right = 299;
        table[i].bottom = static_cast<int16_t>(table[i].top + 59);
        table[i].helpText = kHelpText;
    }
    MakeCurrent(&table);
    gHotSpotIx = -1;
    DrawCurrentButtons();
    // Drawn by index as well, so that the label without a picture is there whether or not the pass
    // over the table covers it.
    DrawButton(0);
    const uint16_t normal = TextColorToPixel(0);
    const Box plain = Find(normal, 100, 100, 299, 159);
    ASSERT_FALSE(plain.Empty());
    EXPECT_NEAR(plain.left, 100 + 199 / 2 - width_ / 2, 2) << "centred without a picture";
    const Box beside = Find(normal, 100, 200, 299, 259);
    ASSERT_FALSE(beside.Empty());
    // Left edge 100, picture width 4 and a gap of 5 put the text at 109. The third button has a
    // picture too, but its centred flag overrides this placing.
    EXPECT_NEAR(beside.left, 100 + 4 + 5, 2) << "after the 4-pixel picture";
    const Box centred = Find(normal, 100, 300, 299, 359);
    ASSERT_FALSE(centred.Empty());
    EXPECT_NEAR(centred.left, 100 + 199 / 2 - width_ / 2, 2);

    // Hovered and pressed: colours 1 and 2; a pressed centred label moves down 2.
    FillPixels(gBackSurface, [](int, int) { return kBackground; });
    gHotSpotIx = 0;
    DrawButton(0);
    EXPECT_FALSE(Find(TextColorToPixel(1), 100, 100, 299, 159).Empty());
    // The current table is this very vector, so the changed flag takes effect without another
    // MakeCurrent.
    table[2].flags |= BTN_PRESSED;
    DrawButton(2);
    const Box pressed = Find(TextColorToPixel(2), 100, 300, 299, 359);
    ASSERT_FALSE(pressed.Empty());
    // An exact comparison works here because both boxes surround the same wording, so any inset of
    // the letters cancels out.
    EXPECT_EQ(pressed.top, centred.top + 2);
    EXPECT_EQ(gTextColor, 0);
}

// --- DrawShape ------------------------------------------------------------------

TEST_F(ButtonDrawing, DrawShapeMarksTheBackBufferOnly) {
    // The rectangle's left and top are the origin for the drawing position: (5,6) lands at (10 +
    // 5, 20 + 6) = (15,26).
    SurfaceRect pane = {10, 20, 800, 600, gBackSurface};
    EXPECT_EQ(DrawShape(&pane, &gBadgesShapes, 3, 5, 6), 1);
    EXPECT_EQ(At(15, 26), 2003) << "placed relative to the target";
    ASSERT_EQ(gDirtyCount, 1);
    EXPECT_EQ(gDirtyRects[0].left, 15);
    EXPECT_EQ(gDirtyRects[0].top, 26);
    // The frame covers columns 15 to 18, and the recorded edge is 15 + 4 + 1 = 20, one beyond the
    // column after the last. The bottom follows the same rule: 26 + 4 + 1 = 31.
    EXPECT_EQ(gDirtyRects[0].right, 20);
    EXPECT_EQ(gDirtyRects[0].bottom, 31);

    // Emptied so that a count of 0 after the next calls means they added nothing.
    ClearDirtyRects();
    plat::Surface* other = MakeSurface(50, 50);
    SurfaceRect offScreen = {0, 0, 50, 50, other};
    EXPECT_EQ(DrawShape(&offScreen, &gBadgesShapes, 3, 5, 6), 1);
    EXPECT_EQ(PixelAt(other, 5, 6), 2003);
    EXPECT_EQ(gDirtyCount, 0) << "no dirty rectangle off the back buffer";

    // The badges have frames 0 to 38, so 39 is the first one past the end. Each refused call
    // returns 0 and must leave no dirty rectangle, which the last check confirms for all of them
    // together.
    EXPECT_EQ(DrawShape(&gScreenTarget, &gBadgesShapes, 39, 0, 0), 0);
    EXPECT_EQ(DrawShape(&gScreenTarget, &gBadgesShapes, -1, 0, 0), 0);
    EXPECT_EQ(DrawShape(&gScreenTarget, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(DrawShape(nullptr, &gBadgesShapes, 0, 0, 0), 0);
    // A target may exist and still have no surface; that is refused just like a null target.
    SurfaceRect noSurface = {0, 0, 10, 10, nullptr};
    EXPECT_EQ(DrawShape(&noSurface, &gBadgesShapes, 0, 0, 0), 0);
    EXPECT_EQ(gDirtyCount, 0);
}

}  // namespace
