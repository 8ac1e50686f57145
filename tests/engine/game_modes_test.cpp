// Game modes: the switches on the mode (enter, draw, Esc), SetGameMode and
// its return, the full redraw under the overlays, and the keyboard commands
// that the accelerator table produces.
#include "editors/hex_editor.h"
#include "editors/map_editor.h"
#include "editors/scenario_editor.h"
#include "editors/scenario_settings.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "app/main_loop.h"
#include "foundation/paths.h"
#include "foundation/pending_calls.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/save_load_screen.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/army_manage.h"
#include "screens/battle_screen.h"
#include "screens/briefing.h"
#include "screens/campaign.h"
#include "screens/campaign_screen.h"
#include "screens/career_screen.h"
#include "screens/customize.h"
#include "screens/deployment.h"
#include "screens/encyclopedia.h"
#include "screens/file_options.h"
#include "screens/inspect_screen.h"
#include "screens/level_screen.h"
#include "screens/map_chooser.h"
#include "screens/options_screen.h"
#include "screens/path_screen.h"
#include "screens/player_name.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "screens/winner_screen.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/temp_folder.h"
#include "world/animation.h"
#include "world/scenario_list.h"
#include "world/scenario_setup_screen.h"
#include "screens/unit_info_screen.h"

#include "tests/support/test_display.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The placeholders of the screens not built yet report their calls; with
// each call the button table current at that moment.
struct Call {
    std::string routine;
    // Only the address is kept and compared, so two tables with equal contents still count as
    // different.
    ButtonRecord* table;
    bool operator==(const Call&) const = default;
};
// GoogleTest finds this overload by the argument's type and uses it to show a Call in a failed
// comparison.
void PrintTo(const Call& c, std::ostream* os) { *os << c.routine << " with table " << c.table; }
std::vector<Call> gCalls;
// Installed as gPendingCallObserver. It reads gHotSpotList at the moment of the call, because a
// redraw may switch the table and switch it back before the test can look.
void Record(const char* routine) { gCalls.push_back({routine, gHotSpotList}); }

// Drops the table pointers and keeps the call order, for the tests that only ask which routines
// ran and in what sequence.
std::vector<std::string> Routines() {
    std::vector<std::string> names;
    for (const Call& c : gCalls) names.push_back(c.routine);
    return names;
}

// Runs the mode code on the program's globals without opening a display. Routines that report to
// the observer are checked through gCalls, the others through the globals they change.
class GameModes : public ::testing::Test {
    // The screens switched to draw with no interface sets loaded, and some
    // are not built yet.
    const AllowLogErrors noArt_{"Illegal index into GetShape", "the screen is not built yet"};

protected:
    // The mode globals outlive a test, so each test starts from mode GAME_NONE with no previous
    // mode and no redraw pending. gGameActive starts at 0; tests that expect drawing set it to 1
    // themselves.
    void SetUp() override {
        gCalls.clear();
        gPendingCallObserver = Record;
        gGameActive = 0;
        gGameMode = GAME_NONE;
        gPrevGameMode = GAME_NONE;
        gFullUpdate = 0;
    }
    // The observer goes first, so nothing done during the clean-up is recorded. The button table
    // is dropped because a screen entered by the test may have left its own one current.
    void TearDown() override {
        gPendingCallObserver = nullptr;
        SetButtonTable(nullptr);
        gGameMode = GAME_NONE;
        gPrevGameMode = GAME_NONE;
    }
};

// --- The switches --------------------------------------------------------------

struct RoutineCase {
    // The mode is a plain int32_t so that rows can also hold numbers without a name, such as 27,
    // -1 and 55.
    int32_t mode;
    GameModeRoutine routine;
};

// Enter routines that are a screen's own routine, as the mode table names them.
const RoutineCase kEnterCases[] = {
    {GAME_NONE, EnterMainScreen},
    {GAME_TITLE, InitTitleScreen},
    {GAME_INFO, InitInfoScreen},
    {GAME_DEPLOY_VIEW, EnterMainScreen},
    {GAME_MAIN, EnterMainScreen},
    {GAME_SAVE, EnterSaveLoadScreen},
    {GAME_LOAD, EnterSaveLoadScreen},
    {GAME_EDITOR_SAVE, EnterSaveLoadScreen},
    {GAME_FILE_OPTIONS, InitFileOptScreen},
    {GAME_POPUP_MENU, EnterPopupMenuMode},
    {GAME_TURN_INFO, InitTurnInfoScreen},
    {GAME_WINNER, InitWinnerScreen},
    {GAME_CAMPAIGN_CONTINUE, EnterMainScreen},
    {GAME_CAREER, InitCareerScreen},
    {GAME_MULTIPLAYER, EnterMultiplayerScreen},
    {GAME_INSPECT, EnterInspectScreen},
    {GAME_CAMPAIGN, InitCampaignScreen},
    {GAME_LOAD_MAP, EnterLoadMapScreen},
    {GAME_MANAGE, EnterManageScreen},
    {GAME_WAIT, EnterWaitMode},
    {GAME_MESSAGE_BOX, EnterMessageBoxMode},
    {GAME_TEXT_INPUT, nullptr},
    {GAME_SMACKER_MOVIE, nullptr},
    {GAME_UNIT_INFO, InitUnitInfoScreen},
    {27, EnterMainScreen},
    {GAME_POPUP_TEXT, EnterMainScreen},
    {GAME_LEVEL, EnterLevelScreen},
    {GAME_SCENARIO_SETTINGS, InitScenSettingsScreen},
    {GAME_PRESTIGE_EDIT, InitPrestigeEditScreen},
    {GAME_UNIT_EDIT, InitUnitEditScreen},
    {GAME_HEX_EDIT, InitHexEditScreen},
    {GAME_SCENARIO_EDIT, InitScenEditScreen},
    {GAME_MAP_EDIT, InitMapEditScreen},
    {GAME_INTRO_MOVIE, PlayIntroMovie},
    {GAME_WAR_ROOM, InitWarRoomScreen},
    {GAME_BRIEFING, InitBriefingScreen},
    {GAME_OPTIONS, EnterOptionsScreen},
    {GAME_CUSTOMIZE_EQUIPMENT, InitCustomizeScreen},
    {GAME_DEPLOY_INFO, InitTurnInfoScreen},
    {GAME_BINK_MOVIE, nullptr},
    {GAME_PLAYER_NAME, InitPlayerNameScreen},
    {GAME_CUSTOMIZE_SKILLS, InitCustomizeScreen},
    {GAME_CUSTOMIZE_MUTATIONS, InitCustomizeScreen},
    {GAME_NOTICE, EnterNoticeScreen},
    {-1, EnterMainScreen},
    {55, EnterMainScreen},
};

// Draw routines of their own; every other mode draws the battle screen.
const RoutineCase kDrawCases[] = {
    {GAME_TITLE, DrawTitleScreen},
    {GAME_INFO, DrawInfoScreen},
    {GAME_SAVE, DrawSaveLoadScreen},
    {GAME_LOAD, DrawSaveLoadScreen},
    {GAME_EDITOR_SAVE, DrawSaveLoadScreen},
    {GAME_TURN_INFO, DrawWinnerScreen},
    {GAME_WINNER, DrawWinnerScreen},
    {GAME_CAREER, DrawCareerScreen},
    {GAME_MULTIPLAYER, DrawMultiplayerScreen},
    {GAME_INSPECT, DrawInspectScreen},
    {GAME_SCENARIO_LIST, DrawScenarioListScreen},
    {GAME_SCENARIO_SELECT, DrawScenarioSelectScreen},
    {GAME_CAMPAIGN, DrawCampaignScreen},
    {GAME_LOAD_MAP, DrawLoadMapScreen},
    {GAME_MANAGE, DrawManageScreen},
    {GAME_UNIT_INFO, DrawUnitInfoScreen},
    {GAME_LEVEL, DrawLevelScreen},
    {GAME_SCENARIO_SETTINGS, DrawScenSettingsScreen},
    {GAME_PRESTIGE_EDIT, DrawPrestigeEditScreen},
    {GAME_UNIT_EDIT, DrawUnitEditScreen},
    {GAME_SCENARIO_SIDES, DrawScenarioSidesScreen},
    {GAME_ENCYCLOPEDIA, DrawEncyclopediaScreen},
    {GAME_WAR_ROOM, DrawWarRoomScreen},
    {GAME_BRIEFING, DrawBriefingScreen},
    {GAME_OPTIONS, DrawOptionsScreen},
    {GAME_PATH, DrawPathScreen},
    {GAME_CUSTOMIZE_EQUIPMENT, DrawCustomizeScreen},
    {GAME_DEPLOY_INFO, DrawWinnerScreen},
    {GAME_PLAYER_NAME, DrawPlayerNameScreen},
    {GAME_CUSTOMIZE_SKILLS, DrawCustomizeScreen},
    {GAME_CUSTOMIZE_MUTATIONS, DrawCustomizeScreen},
};
// The plain numbers 27, -3 and 55 have to end at the battle screen just as the named modes do.
const int32_t kBattleScreenDrawModes[] = {GAME_NONE,
                                          GAME_DEPLOY_VIEW,
                                          GAME_MAIN,
                                          GAME_POPUP_MENU,
                                          GAME_CAMPAIGN_CONTINUE,
                                          GAME_DEPLOY_UNITS,
                                          GAME_SMACKER_MOVIE,
                                          27,
                                          GAME_MANEUVER_TARGET,
                                          GAME_POWER_TARGET,
                                          GAME_EDIT_DEPLOY,
                                          GAME_PLACE_UNITS,
                                          GAME_INTRO_MOVIE,
                                          GAME_BINK_MOVIE,
                                          GAME_START_DEMO,
                                          -3,
                                          55};

// Esc actions that are a screen's own routine; nullptr: Esc does nothing.
const RoutineCase kEscapeCases[] = {
    {GAME_NONE, nullptr},
    {GAME_INFO, LeaveInfoScreen},
    {GAME_SAVE, CloseSaveLoadScreen},
    {GAME_LOAD, CloseSaveLoadScreen},
    {GAME_EDITOR_SAVE, CloseSaveLoadScreen},
    {GAME_FILE_OPTIONS, CloseFileOptPanel},
    {GAME_POPUP_MENU, nullptr},
    {GAME_TURN_INFO, FullScreenButton},
    {GAME_WINNER, FullScreenButton},
    {GAME_CAMPAIGN_CONTINUE, ContinueCampaign},
    {GAME_CAREER, LeaveCareerScreen},
    {GAME_MULTIPLAYER, LaunchMultiplayerGame},
    {GAME_INSPECT, LeaveInspectScreen},
    {GAME_SCENARIO_LIST, LeaveScenarioSelectScreen},
    {GAME_SCENARIO_SELECT, LeaveScenarioSelectScreen},
    {GAME_CAMPAIGN, LeaveCampaignSelect},
    {GAME_LOAD_MAP, LeaveLoadMapScreen},
    {GAME_MANAGE, ManageEscape},
    {GAME_DEPLOY_UNITS, EndDeployment},
    {GAME_UNIT_INFO, CloseUnitInfo},
    {GAME_MANEUVER_TARGET, EndManeuverTargeting},
    {GAME_POWER_TARGET, CancelPowerTargeting},
    {GAME_LEVEL, LeaveLevelScreen},
    {GAME_DEPLOY_INFO, FullScreenButton},
};
// Modes where Esc does nothing, besides 0 and 9 above.
const int32_t kEscapeIgnoredModes[] = {22, 23, 24, 25, 27, 28, 32, 33, 34, 35, 36, 37, 38, 39,
                                       40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54};

// Compares function pointers and calls none of them, so no screen needs its data here. The mode is
// streamed into each check because a failure in a loop would otherwise not tell which row it came
// from.
TEST_F(GameModes, SwitchesNameTheScreensOwnRoutines) {
    for (const RoutineCase& c : kEnterCases) EXPECT_EQ(GetGameModeRoutines(c.mode).enter, c.routine) << c.mode;
    for (const RoutineCase& c : kDrawCases) EXPECT_EQ(GetGameModeRoutines(c.mode).draw, c.routine) << c.mode;
    for (const RoutineCase& c : kEscapeCases) EXPECT_EQ(GetGameModeRoutines(c.mode).escape, c.routine) << c.mode;
    for (int32_t mode : kEscapeIgnoredModes) EXPECT_EQ(GetGameModeRoutines(mode).escape, nullptr) << mode;
}

TEST_F(GameModes, ModesWithoutADrawRoutineDrawTheBattleScreen) {
    // The battle screen's draw stamps its time (in any mode but 0, which it
    // only clears).
    for (int32_t mode : kBattleScreenDrawModes) {
        // Cleared for each mode, so that a call recorded for one mode cannot be blamed on the
        // next.
        gCalls.clear();
        // The argument of DrawGameModeScreen picks the routine, while the battle screen's draw
        // looks at gGameMode. For GAME_NONE the two therefore differ: the routine of mode 0 is
        // drawn with GAME_MAIN current, or there would be no stamp to see.
        gGameMode = mode == GAME_NONE ? GAME_MAIN : mode;
        // The stamp is set to 0 and the clock to 4242, so a stamp of 4242 can only come from this
        // draw.
        gNow = 4242;
        gMainScreenTime = 0;
        DrawGameModeScreen(mode);
        EXPECT_EQ(gMainScreenTime, 4242u) << mode;
        // No placeholder reported, so no other unbuilt screen was drawn besides the battle screen.
        EXPECT_TRUE(gCalls.empty()) << mode;
    }
    gGameMode = GAME_NONE;
    // Editor screens whose draw routines answer a value.
    const std::pair<int32_t, const char*> editors[] = {{GAME_HEX_EDIT, "DrawHexEditScreen"},
                                                       {GAME_SCENARIO_EDIT, "DrawScenEditScreen"},
                                                       {GAME_MAP_EDIT, "DrawMapEditScreen"}};
    // These three are checked by the name they report and not by pointer as in kDrawCases. The
    // whole list is compared, so exactly one routine may run for each mode.
    for (const auto& [mode, routine] : editors) {
        gCalls.clear();
        DrawGameModeScreen(mode);
        EXPECT_EQ(Routines(), std::vector<std::string>{routine}) << mode;
    }
}

// One switch from GAME_NONE and the state it must leave behind. In the four number fields -1
// stands for the usual outcome, so a row spells out only what is special about its mode.
struct EnterCase {
    const char* name;
    int32_t mode;
    std::vector<std::string> calls;
    int scenarioEditing;  // -1: left alone
    int deployRestart;    // -1: left alone
    // The mode and previous mode afterwards (-1: the mode entered, and 0): a
    // screen not built yet leaves the player where he was, a targeting mode
    // without a target leaves at once.
    int32_t modeAfter = -1;
    // When a mode leaves at once, the two modes end up swapped. Maneuver targeting entered from
    // GAME_NONE finishes with GAME_NONE current and GAME_MANEUVER_TARGET as the previous mode.
    int32_t prevAfter = -1;
};

// Makes GoogleTest show the case name as the parameter.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

const EnterCase kEnterFlagCases[] = {
    {"ScenarioListSetsEditing", GAME_SCENARIO_LIST, {}, 1, -1},
    {"ScenarioSelectClearsEditing", GAME_SCENARIO_SELECT, {}, 0, -1},
    {"DeploymentLeavesRestart", GAME_DEPLOY_UNITS, {}, -1, 0},
    {"EditDeploySetsRestart", GAME_EDIT_DEPLOY, {}, -1, 1},
    {"PlacementSetsRestart", GAME_PLACE_UNITS, {}, -1, 1},
    {"ScenarioSidesSetsEditing",
     GAME_SCENARIO_SIDES,
     {"InitScenarioSidesScreen"},
     1,
     -1,
     GAME_NONE,
     GAME_SCENARIO_SIDES},
    {"ManeuverTargeting", GAME_MANEUVER_TARGET, {}, -1, -1, GAME_NONE, GAME_MANEUVER_TARGET},
    {"PowerTargeting", GAME_POWER_TARGET, {}, -1, -1, GAME_MAIN, GAME_POWER_TARGET},
    {"EncyclopediaClearsEditing", GAME_ENCYCLOPEDIA, {}, 0, -1},
    // Without a squad chosen on army management the path screen refuses and
    // goes back to where the switch came from.
    {"PathScreenWithoutASquad", GAME_PATH, {}, -1, -1, GAME_NONE, GAME_NONE},
    {"TextEntryRunsNothing", GAME_TEXT_INPUT, {}, -1, -1},
    {"BinkMovieRunsNothing", GAME_BINK_MOVIE, {}, -1, -1},
};

// GameModes supplies the clean globals and WithParamInterface supplies GetParam, so each row runs
// as a test of its own with a fresh SetUp.
class EnterRoutines : public GameModes, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterRoutines, SetGameModeRunsTheEnterRoutineWithItsFlags) {
    const EnterCase& c = GetParam();
    // The rows expect 0, 1 or untouched. Starting from 7 separates the three: a routine that wrote
    // 0 or 1 shows, and 7 means it kept its hands off.
    gScenarioEditing = 7;
    gDeployRestart = 0;
    // No redraw is asked for, so the calls compared below come from entering the mode and not from
    // drawing it.
    SetGameMode(c.mode, 0);
    // A modeAfter of -1 is replaced by the mode entered. GAME_NONE cannot serve as that marker,
    // because some rows really do end there.
    EXPECT_EQ(gGameMode, c.modeAfter == -1 ? c.mode : c.modeAfter);
    EXPECT_EQ(gPrevGameMode, c.prevAfter == -1 ? GAME_NONE : c.prevAfter);
    EXPECT_EQ(Routines(), c.calls);
    EXPECT_EQ(gScenarioEditing, c.scenarioEditing == -1 ? 7 : c.scenarioEditing);
    // The start value is 0, so a row with -1 and a row with 0 check the same thing here; only the
    // rows with 1 prove a write.
    EXPECT_EQ(gDeployRestart, c.deployRestart == -1 ? 0 : c.deployRestart);
}

// The case names become part of the test names, and GoogleTest accepts only letters, digits and
// underscores there. New rows need a unique name without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, EnterRoutines, ::testing::ValuesIn(kEnterFlagCases),
                         [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

// Makes two switches in a row. The first asks for a redraw and must record the enter routine
// before the draw routine; the second does not ask and must record the enter routine alone.
TEST_F(GameModes, SetGameModeSwitchesAndRedrawsOnRequest) {
    gGameActive = 1;
    SetGameMode(GAME_SCENARIO_SETTINGS, 1);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SETTINGS);
    EXPECT_EQ(gPrevGameMode, GAME_NONE);
    EXPECT_EQ(Routines(), (std::vector<std::string>{"InitScenSettingsScreen", "DrawScenSettingsScreen"}));

    gCalls.clear();
    SetGameMode(GAME_PRESTIGE_EDIT, 0);
    EXPECT_EQ(Routines(), std::vector<std::string>{"InitPrestigeEditScreen"}) << "no redraw asked";
    // The second switch leaves the flag set, so the new screen is still marked for a full redraw
    // although nothing was drawn yet.
    EXPECT_EQ(gFullUpdate, 1);
    EXPECT_EQ(gPrevGameMode, GAME_SCENARIO_SETTINGS);
}

// Asks for a redraw on purpose: even then a switch to the current mode must neither enter nor
// draw.
TEST_F(GameModes, SetGameModeWithTheCurrentModeDoesNothing) {
    gGameActive = 1;
    gGameMode = GAME_TITLE;
    gPrevGameMode = GAME_WAR_ROOM;
    gScreenDirty = 0;
    SetGameMode(GAME_TITLE, 1);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(gFullUpdate, 0);
    EXPECT_EQ(gScreenDirty, 0);
    // Had the switch gone through, the previous mode would now be GAME_TITLE itself, and a return
    // could no longer lead to the war room.
    EXPECT_EQ(gPrevGameMode, GAME_WAR_ROOM);
}

// A return swaps the two modes instead of clearing the previous one. From prestige edit over
// scenario settings the first return gives settings over prestige edit, and the second restores
// the starting pair.
TEST_F(GameModes, TwoReturnsToThePreviousModeComeBack) {
    gGameMode = GAME_PRESTIGE_EDIT;
    gPrevGameMode = GAME_SCENARIO_SETTINGS;
    ReturnToPreviousGameMode();
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SETTINGS);
    EXPECT_EQ(gPrevGameMode, GAME_PRESTIGE_EDIT);
    ReturnToPreviousGameMode();
    EXPECT_EQ(gGameMode, GAME_PRESTIGE_EDIT);
    EXPECT_EQ(gPrevGameMode, GAME_SCENARIO_SETTINGS);
    // Each return runs the enter routine of the mode it goes to, and no draw routine is recorded.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"InitScenSettingsScreen", "InitPrestigeEditScreen"}));
}

// --- The full redraw under the overlays -----------------------------------------

class OverlayRedraw : public DisplayTest {
protected:
    // The display opens first and the observer is installed last, so gCalls starts empty and holds
    // only what the test itself sets off.
    void SetUp() override {
        DisplayTest::SetUp();
        gCalls.clear();
        gPendingCallObserver = Record;
    }
    // Takes the observer, the button tables and the modes back while the display still exists,
    // then lets the base class free it. Both table pointers are reset, since the tests point them
    // at the tables below.
    void TearDown() override {
        gPendingCallObserver = nullptr;
        gHotSpotList = nullptr;
        gPrevHotSpotList = nullptr;
        gGameMode = GAME_NONE;
        gPrevGameMode = GAME_NONE;
        DisplayTest::TearDown();
    }
};

// Holds only the end record, which fits the count of 0 that the test sets along with it.
ButtonRecord gOverlayTable[1] = {{BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
// One enabled button and the end record, for a count of 1. Having a different address and a
// different count lets a test tell which of the two tables is current.
ButtonRecord gScreenTable[2] = {
    {BTN_ENABLED, 0, 0, 9, 9, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};

struct OverlayCase {
    int32_t overlay;
    int32_t previous;
    const char* screen;    // the draw routine of the screen underneath
    bool screensOwnTable;  // the screen underneath draws with its own table current
};

// Each row puts an overlay over the scenario settings and updates the screen once. The screen
// underneath must be drawn first, with the table that the row names, and afterwards the overlay's
// table must be back.
TEST_F(OverlayRedraw, OverlaysDrawThePreviousScreenFirst) {
    const OverlayCase cases[] = {
        {GAME_WAIT, GAME_SCENARIO_SETTINGS, "DrawScenSettingsScreen", false},
        {GAME_POPUP_TEXT, GAME_SCENARIO_SETTINGS, "DrawScenSettingsScreen", false},
        {GAME_MESSAGE_BOX, GAME_SCENARIO_SETTINGS, "DrawScenSettingsScreen", true},
        {GAME_NOTICE, GAME_SCENARIO_SETTINGS, "DrawScenSettingsScreen", true},
        {GAME_TEXT_INPUT, GAME_SCENARIO_SETTINGS, "DrawScenSettingsScreen", true},
        {GAME_FILE_OPTIONS, GAME_SCENARIO_SETTINGS, "DrawScenSettingsScreen", true},
    };
    for (const OverlayCase& c : cases) {
        gCalls.clear();
        // The modes are written directly instead of through SetGameMode, so no enter routine runs
        // and the tables set below stay as they are.
        gGameMode = c.overlay;
        gPrevGameMode = c.previous;
        gHotSpotList = gOverlayTable;
        gHotSpotCount = 0;
        // The previous table and its count are what the redraw has to switch to for rows with
        // screensOwnTable set. The other rows must draw with gOverlayTable still current.
        gPrevHotSpotList = gScreenTable;
        gPrevHotSpotCount = 1;
        ASSERT_EQ(UpdateScreen(), 1);
        // Fatal on purpose, because front() on an empty vector is undefined.
        ASSERT_FALSE(gCalls.empty()) << c.overlay << " over " << c.previous;
        // Only the first call is checked, as the order is the point. The comparison covers the
        // routine's name and the table that was current while it ran.
        EXPECT_EQ(gCalls.front(), (Call{c.screen, c.screensOwnTable ? gScreenTable : gOverlayTable}))
            << c.overlay << " over " << c.previous;
        EXPECT_EQ(gHotSpotList, gOverlayTable) << "the overlay's table is current again";
        // Pointer and count belong together. A count of 1 left over from gScreenTable would not
        // fit the overlay's table, which has no button.
        EXPECT_EQ(gHotSpotCount, 0);
        EXPECT_EQ(gDrawHotSpotList, gOverlayTable);
    }
}

TEST_F(OverlayRedraw, ADemoStartShowsTheTitleOnBothPagesThenTheBriefing) {
    // This fixture has no data: the tutorial's campaign file is not found.
    const AllowLogErrors noCampaign{"could not load"};
    // Any name other than "Player" will do; it makes the replacement below visible.
    std::strcpy(gPlayerName, "Someone");
    // One call goes through two modes: entering GAME_START_DEMO switches on to the briefing by
    // itself. That is why GAME_START_DEMO ends up as the previous mode and the briefing's buttons
    // as the current table.
    SetGameMode(GAME_START_DEMO, 0);
    EXPECT_STREQ(gPlayerName, "Player");
    EXPECT_EQ(gHotSpotList, gBriefingButtons);
    EXPECT_EQ(gGameMode, GAME_BRIEFING);
    EXPECT_EQ(gPrevGameMode, GAME_START_DEMO);
}

// --- Keyboard commands ------------------------------------------------------------

TEST_F(GameModes, EscapeRunsTheModesAction) {
    // One Esc press in a given mode, with the recorded calls, the hot spot and the mode it must
    // leave.
    struct Case {
        int32_t mode;
        std::vector<std::string> calls;
        int16_t hotSpot;  // gHotSpotIx afterwards (-1 untouched)
        int32_t modeAfter;
    };
    const Case cases[] = {
        {GAME_TITLE, {}, 8, GAME_TITLE},  // the quit button, which needs a display to end anything
        // The file-options button opens its panel, which starts with no
        // button under the pointer.
        {GAME_MAIN, {}, -1, GAME_FILE_OPTIONS},
        {GAME_DEPLOY_VIEW, {}, -1, GAME_MAIN},
        // The map chooser goes back to the scenario settings.
        {GAME_LOAD_MAP, {"InitScenSettingsScreen"}, -1, GAME_SCENARIO_SETTINGS},
        {GAME_MULTIPLAYER, {}, -1, GAME_MULTIPLAYER},  // Start is not enabled: nothing happens
        {GAME_NONE, {}, -1, GAME_NONE},
        {GAME_WAIT, {}, -1, GAME_WAIT},
        {GAME_BRIEFING, {}, -1, GAME_BRIEFING},
        {GAME_NOTICE, {}, -1, GAME_NOTICE},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        // Set directly, so the mode's enter routine does not run and the recorded calls belong to
        // the Esc action alone.
        gGameMode = c.mode;
        // With -1 as the start value, the title's 8 proves that Esc chose a button, and -1
        // afterwards proves that no button was left chosen.
        gHotSpotIx = -1;
        HandleMenuCommand(CMD_ESCAPE);
        EXPECT_EQ(Routines(), c.calls) << c.mode;
        // The explicit load() hands a plain value to the comparison and to the failure message.
        EXPECT_EQ(gHotSpotIx.load(), c.hotSpot) << c.mode;
        EXPECT_EQ(gGameMode, c.modeAfter) << c.mode;
    }
    // In deployment Esc is the done button, which waits while units wait.
    gPlaceCount = 1;
    // With one unit still to be placed, Esc must leave the mode as it is.
    gGameMode = GAME_DEPLOY_UNITS;
    HandleMenuCommand(CMD_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_DEPLOY_UNITS);
    // The count is a global that SetUp does not reset, so the test puts it back itself.
    gPlaceCount = 0;
}

// An arrow moves the view origin by gScrollStep and keeps it between 0 and the picture size less
// the view size less 1. For a picture 2000 wide that is 2000 - 800 - 1 = 1199, and for one 1500
// high 1500 - 530 - 1 = 969, so Down from 960 gives 969 and not 976.
TEST_F(GameModes, ArrowsScrollTheBattleMapWithinThePicture) {
    struct Case {
        const char* name;
        int32_t mode;
        WORD command;
        int16_t width, height;  // the map picture
        // When set, the view covers twice as many picture pixels each way, which lowers the
        // limits: 2000 - 1600 - 1 = 399 across and 1500 - 1060 - 1 = 439 down. Right from 390
        // would reach 406 and stops at 399.
        int16_t zoomOut;
        int16_t x, y;  // view origin before
        // For a picture smaller than the view the upper limit would be negative, 500 - 800 - 1 =
        // -301, and the origin must stay at 0 instead.
        int16_t expectedX, expectedY;
        // An arrow in GAME_MAIN marks the screen dirty even if the origin did not move; another
        // mode or another command leaves the flag alone.
        uint8_t dirty;
    };
    // View 800 x 530, step 16.
    const Case cases[] = {
        {"UpStopsAtZero", GAME_MAIN, CMD_UP, 2000, 1500, 0, 100, 10, 100, 0, 1},
        {"Down", GAME_MAIN, CMD_DOWN, 2000, 1500, 0, 100, 10, 100, 26, 1},
        {"DownStopsAtTheBottomEdge", GAME_MAIN, CMD_DOWN, 2000, 1500, 0, 0, 960, 0, 969, 1},
        {"DownZoomedOutSeesTwiceTheHeight", GAME_MAIN, CMD_DOWN, 2000, 1500, 1, 0, 430, 0, 439, 1},
        {"LeftStopsAtZero", GAME_MAIN, CMD_LEFT, 2000, 1500, 0, 5, 0, 0, 0, 1},
        {"Right", GAME_MAIN, CMD_RIGHT, 2000, 1500, 0, 0, 0, 16, 0, 1},
        {"RightAtTheEdgeStaysButRedraws", GAME_MAIN, CMD_RIGHT, 2000, 1500, 0, 1199, 0, 1199, 0, 1},
        {"RightZoomedOut", GAME_MAIN, CMD_RIGHT, 2000, 1500, 1, 390, 0, 399, 0, 1},
        {"PictureNarrowerThanTheViewKeepsZero", GAME_MAIN, CMD_RIGHT, 500, 400, 0, 0, 0, 0, 0, 1},
        {"PictureLowerThanTheViewKeepsZero", GAME_MAIN, CMD_DOWN, 500, 400, 0, 0, 0, 0, 0, 1},
        {"OtherModesDoNotScroll", GAME_DEPLOY_UNITS, CMD_RIGHT, 2000, 1500, 0, 0, 0, 0, 0, 0},
        {"OtherCommandsDoNotScroll", GAME_MAIN, 40035, 2000, 1500, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        gGameMode = c.mode;
        gViewLeft = 0;
        gViewTop = 0;
        // The edges are inclusive, so 0 to 799 is a width of 800 and 0 to 529 a height of 530.
        gViewRight = 799;
        gViewBottom = 529;
        gScrollStep = 16;
        gMapPictureWidth = c.width;
        gMapPictureHeight = c.height;
        gZoomOut = c.zoomOut;
        gViewX = c.x;
        gViewY = c.y;
        // Cleared for each row, or the mark left by one scroll would hide a missing one in the
        // next.
        gScreenDirty = 0;
        HandleMenuCommand(c.command);
        EXPECT_EQ(gViewX, c.expectedX) << c.name;
        EXPECT_EQ(gViewY, c.expectedY) << c.name;
        EXPECT_EQ(gScreenDirty, c.dirty) << c.name;
    }
}

// Sends the arrow commands to the screens that show lists. Some rows only check that no
// placeholder reports; the rest follows the first visible line of each list, with enough entries
// in it for the move to be possible.
TEST_F(GameModes, UpAndDownScrollTheLists) {
    struct Case {
        int32_t mode;
        WORD command;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {GAME_MANAGE, CMD_UP, {}},
        {GAME_CAREER, CMD_DOWN, {}},
        {GAME_SAVE, CMD_LEFT, {}},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        gGameMode = c.mode;
        HandleMenuCommand(c.command);
        EXPECT_EQ(Routines(), c.calls) << c.mode << " " << c.command;
    }
    // The saved-game lists move by one line in the save and load modes.
    gSaveListCount = 9;
    // Starting at 1 leaves room both ways. Down gives 2 and Up gives 1 again, so each of the three
    // modes begins from the same position.
    gSaveListTop = 1;
    for (const int32_t mode : {GAME_SAVE, GAME_LOAD, GAME_EDITOR_SAVE}) {
        gGameMode = mode;
        HandleMenuCommand(CMD_DOWN);
        EXPECT_EQ(gSaveListTop, 2) << mode;
        HandleMenuCommand(CMD_UP);
        EXPECT_EQ(gSaveListTop, 1) << mode;
    }
    // The list globals are shared with the other tests and are not reset by the fixture.
    gSaveListCount = 0;
    gSaveListTop = 0;
    // The map list moves by one line.
    gMapCount = 30;
    // One Down and two Ups take the top from 5 to 6 and then to 4.
    gMapListTop = 5;
    gGameMode = GAME_LOAD_MAP;
    HandleMenuCommand(CMD_DOWN);
    EXPECT_EQ(gMapListTop, 6);
    HandleMenuCommand(CMD_UP);
    HandleMenuCommand(CMD_UP);
    EXPECT_EQ(gMapListTop, 4);
    gMapCount = 0;
    gMapListTop = 0;
    // The scenario lists move by ten entries.
    gScenarioCount = 30;
    // Down takes the top from 10 to 20, and the two Ups in the other mode bring it to 0. Both
    // scenario modes move the same gScenarioListTop, which is why the second part can go on from
    // where the first one stopped.
    gScenarioListTop = 10;
    gGameMode = GAME_SCENARIO_LIST;
    HandleMenuCommand(CMD_DOWN);
    EXPECT_EQ(gScenarioListTop, 20);
    gGameMode = GAME_SCENARIO_SELECT;
    HandleMenuCommand(CMD_UP);
    HandleMenuCommand(CMD_UP);
    EXPECT_EQ(gScenarioListTop, 0);
    gScenarioCount = 0;
}

// --- The accelerator table through the window procedure -------------------------

class Accelerators : public GameModes {
protected:
    // The order matters: the program folder is set before InitGamePaths so that the game's files
    // land in the temporary folder, and the table is registered before it is loaded by its number
    // 102. The window uses MainWndProc, so a translated key takes the same way as in the program.
    void SetUp() override {
        GameModes::SetUp();
        plat::headless::SetProgramFolder(folder_.Path());
        ASSERT_TRUE(InitGamePaths());
        window_ = OpenTestWindow("KeyboardTestWindow", MainWndProc);
        ASSERT_NE(window_, nullptr);
        RegisterGameAccelerators();
        accelerators_ = plat::LoadAccelerators(nullptr, 102);
        ASSERT_NE(accelerators_, nullptr);
    }

    // The main loop's handling of the queue: accelerators first, then the
    // plain key messages. Runs until the script is done and the queue empty.
    void Pump() {
        MSG msg;
        // The limit keeps a test from hanging if messages never stop coming. Turns that find the
        // queue empty count towards the 100 as well.
        for (int i = 0; i < 100; ++i) {
            if (!plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // An empty queue alone is not the end, since the script may still have input to
                // deliver.
                if (plat::headless::ScriptDone()) return;
                continue;
            }
            // A key that matches the table is sent to window_ as a command straight away. It must
            // not be dispatched as well, or the window would see the same press twice.
            if (!plat::TranslateAccelerator(window_, accelerators_, &msg)) {
                // Turns key presses into character messages, which are posted to the queue and
                // picked up by a later turn.
                plat::TranslateMessage(&msg);
                plat::DispatchMessage(&msg);
            }
        }
    }

    // Removed with the fixture object, after the test body and TearDown are done.
    TempFolder folder_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
};

// Sends real key presses through Pump, so a row covers the table entry, the window procedure and
// the command's action together.
TEST_F(Accelerators, TheTableHoldsTheCommandsOfTheKeys) {
    struct Case {
        bool shift, ctrl, alt;
        WORD key;
        int32_t mode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        // The map chooser's Esc leads to the scenario settings, which the pump draws.
        {false, false, false, VK_ESCAPE, GAME_LOAD_MAP, {"InitScenSettingsScreen", "DrawScenSettingsScreen"}},
        // With a modifier the Esc entry does not match.
        {true, false, false, VK_ESCAPE, GAME_LOAD_MAP, {}},
        // In a mode with a window procedure of its own no command acts.
        {false, false, false, VK_ESCAPE, GAME_WAIT, {}},
        {false, false, false, VK_UP, GAME_TEXT_INPUT, {}},
    };
    gGameActive = 1;
    for (const Case& c : cases) {
        gCalls.clear();
        gGameMode = c.mode;
        // The modifiers are held only around the press and let go before Pump runs, so the rows
        // rely on the press being queued together with them.
        plat::headless::SetModifiers(c.shift, c.ctrl, c.alt);
        plat::headless::Press(c.key);
        plat::headless::SetModifiers(false, false, false);
        Pump();
        EXPECT_EQ(Routines(), c.calls) << "key " << c.key << " in mode " << c.mode;
    }
    // Down in the map chooser moves its list.
    gMapCount = 30;
    gMapListTop = 0;
    gGameMode = GAME_LOAD_MAP;
    plat::headless::Press(VK_DOWN);
    Pump();
    // A single press moves the list by exactly one line, so the key was not handled a second time
    // as a plain message.
    EXPECT_EQ(gMapListTop, 1);
    gMapCount = 0;
    gMapListTop = 0;
    // Alt+A rebuilds the scenario list (here from an empty folder) in mode 17 only.
    for (const int32_t mode : {GAME_SCENARIO_LIST, GAME_SCENARIO_SELECT}) {
        gGameMode = mode;
        // The number 7 is a marker. A rebuild from the empty folder gives 0, so a count still at 7
        // means that the command did nothing in this mode.
        gScenarioCount = 7;
        plat::headless::SetModifiers(false, false, true);
        plat::headless::Press('A');
        plat::headless::SetModifiers(false, false, false);
        Pump();
        EXPECT_EQ(gScenarioCount, mode == GAME_SCENARIO_SELECT ? 0 : 7) << mode;
    }
    gScenarioCount = 0;
}

// Builds the display in the program's own globals instead of using OpenTestDisplay, because the
// exit path works on those globals. Ctrl+Q must then write the settings, release the display,
// destroy the window and end with code 0.
TEST_F(Accelerators, CtrlQEndsTheProgramInOrder) {
    // The display as start-up leaves it, so that the exit releases it.
    ASSERT_EQ(plat::DirectDrawCreate(nullptr, &gDirectDraw1, nullptr), DD_OK);
    ASSERT_EQ(gDirectDraw1->QueryInterface2(&gDirectDraw), DD_OK);
    // DirectDraw allows a flipping primary surface only in exclusive full-screen mode, so this
    // comes before CreateSurface.
    ASSERT_EQ(gDirectDraw1->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    DDSURFACEDESC desc = {};
    // DirectDraw checks dwSize to recognise the structure, and dwFlags tells it which of the other
    // fields are filled in.
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(gDirectDraw1->CreateSurface(&desc, &gPrimarySurface, nullptr), DD_OK);
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    // The back buffer was created together with the primary surface, so it is asked for here and
    // not created separately.
    ASSERT_EQ(gPrimarySurface->GetAttachedSurface(&caps, &gBackSurface), DD_OK);
    // Makes the fixture's window the program's main window, which the last check expects to be
    // gone.
    gMainWindow = window_;
    gGameMode = GAME_MAIN;
    gAppAlive = 1;

    plat::headless::SetModifiers(false, true, false);
    plat::headless::Press('Q');
    // Stays -1 if Pump returns without an exit, so the check for 0 also proves that the program
    // ended.
    int code = -1;
    try {
        // The headless platform reports the program's exit by throwing ExitCalled. The process
        // lives on, and the state left by the exit can be checked below.
        Pump();
    } catch (const plat::headless::ExitCalled& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(gAppAlive, 0);
    EXPECT_TRUE(folder_.Exists("kst.int")) << "the settings are written on the way out";
    EXPECT_EQ(gDirectDraw1, nullptr) << "the display is released";
    EXPECT_EQ(gPrimarySurface, nullptr);
    EXPECT_FALSE(plat::IsWindow(window_));
}

}  // namespace
