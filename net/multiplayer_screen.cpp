// The multiplayer set-up screen (mode 14): six button tables over the
// screen-art pictures, the current one being the screen's sub-state.
// Connection (frame 4) -> host: new game (7) -> staging (8); guest: session
// list (11) -> staging. Staging <-> army choice (8) and banner choice (8 with
// the panel of frame 10). Every control shows its help in the strip at
// (30, 562) while the mouse is over it.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/play_handlers.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "screens/screen_state.h"
#include "world/scenario_list.h"
#include "world/turns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// --- Shared pieces -------------------------------------------------------------------

constexpr uint16_t kPictured = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
// The picture is followed by DrawLabel, where MarkChecked can add its mark. That mark is tied to
// kShapeCheck and kShapeRadio, so a radio button with another picture gets none from it.
constexpr uint16_t kRadio = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kText = BTN_ENABLED | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kBox = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kArrow = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
// Flags of the record that covers the whole screen behind the real buttons. Greyed and without
// hover, it gives the mouse something to be over when it is on no control.
constexpr uint16_t kAll = BTN_GREYED | BTN_NO_HOVER;

// Button pictures.
constexpr int16_t kShapeDown = 335;
constexpr int16_t kShapeMinus = 336;
constexpr int16_t kShapeBack = 337;
constexpr int16_t kShapePlus = 338;
constexpr int16_t kShapeUp = 341;
constexpr int16_t kShapeArmy = 342;
constexpr int16_t kShapeCheck = 347;
constexpr int16_t kShapeNext = 185;
constexpr int16_t kShapeJoin = 186;
constexpr int16_t kShapeStart = 187;
constexpr int16_t kShapeOk = 188;
constexpr int16_t kShapeIpx = 190;
constexpr int16_t kShapeTcp = 191;
constexpr int16_t kShapeJoinGame = 192;
constexpr int16_t kShapeHostGame = 193;
constexpr int16_t kShapeRadio = 397;
constexpr int16_t kShapeDone = 197;
constexpr int16_t kShapeBoot = 198;
constexpr int16_t kShapeRacesHeld = 199;
constexpr int16_t kShapeAnyRace = 200;
constexpr int16_t kFirstBannerShape = 160;  // banner b is picture b + 160

// Screen-art frames.
constexpr int32_t kArtConnection = 4;
constexpr int32_t kArtMarker = 6;
constexpr int32_t kArtNewGame = 7;
constexpr int32_t kArtStaging = 8;
constexpr int32_t kArtBannerPanel = 10;
constexpr int32_t kArtSessions = 11;
constexpr int32_t kBannerPanelX = 424;
constexpr int32_t kBannerPanelY = 305;

// Interface texts.
constexpr int16_t kHelpHost = 121;
constexpr int16_t kHelpJoin = 122;
constexpr int16_t kHelpTcp = 123;
constexpr int16_t kHelpIpx = 124;
constexpr int16_t kHelpPlayers = 134;
constexpr int16_t kHelpName = 135;
constexpr int16_t kHelpBack = 26;
constexpr int16_t kHelpScrollListUp = 267;
constexpr int16_t kHelpScrollListDown = 268;
constexpr int16_t kHelpScrollTextUp = 269;
constexpr int16_t kHelpScrollTextDown = 270;
constexpr int16_t kHelpScenario = 266;
constexpr int16_t kHelpFewerPlayers = 278;
constexpr int16_t kHelpMorePlayers = 279;
constexpr int16_t kHelpFewerTurns = 282;
constexpr int16_t kHelpMoreTurns = 283;
constexpr int16_t kHelpLessGlory = 289;
constexpr int16_t kHelpMoreGlory = 290;
constexpr int16_t kHelpArmy = 291;
constexpr int16_t kHelpChat = 380;
constexpr int16_t kHelpAllPlayers = 382;
constexpr int16_t kHelpDescription = 333;
constexpr int16_t kHelpGameName = 127;
constexpr int16_t kHelpTurns = 131;
constexpr int16_t kHelpStart = 334;
constexpr int16_t kBudgetText = 288;
constexpr int16_t kTimeLimitText = 331;
constexpr int16_t kNoTimeLimitText = 358;
constexpr int16_t kTurnsText = 333;
constexpr int16_t kNoTurnsText = 359;

constexpr int32_t kHelpStripX = 30;
constexpr int32_t kHelpStripY = 562;
constexpr int32_t kChatArea = 98;
// The surface stays null because a constant cannot hold the back surface, which is known only at
// run time. DrawChatLines copies the box and fills the surface in.
constexpr SurfaceRect kChatBox = {320, 109, 743, 213, nullptr};
constexpr int16_t kPaneLines = 4;
// One click on an arrow moves a column's value by 50 and ChangePrestige clamps the result, so a
// further minus at 100 stays at 100 and a further plus at 5000 stays at 5000.
constexpr int32_t kPrestigeStep = 50;
constexpr int32_t kPrestigeMin = 100;
constexpr int32_t kPrestigeMax = 5000;
constexpr int32_t kTimeStep = 30;
// PollSessionList searches for sessions again once more than this many milliseconds have passed
// since the last search.
constexpr uint32_t kPollEveryMs = 10000;

// Selects the button table, the background art, the title and the branch taken in DrawLabel.
// ShowTable keeps it in step with the table given to SetButtonTable; code that sets it directly
// must make that call itself, as EnterMultiplayerScreen does.
MultiplayerTable sTable = MultiplayerTable::kConnection;
int32_t sBannerColumn = 0;  // the column whose banner is being chosen
// Index of the button that Hover last dealt with, within the current table. It goes back to -1 on
// a change of table, since the same index would then name a different button.
int16_t sHovered = -1;
DWORD sLastPoll = 0;
// The field a text entry runs in, for its drawing.
enum class Field { kNone, kPlayerName, kHostAddress, kGameName, kDescription, kChat, kStagingName };
// While a field is being edited, its normal drawing code leaves the stored text out, or the old
// text would show under the one being typed. DrawEntry also uses it to choose between wrapped and
// single-line output.
Field sEditing = Field::kNone;

// Gives null for an index outside the table, which lets -1 stand for a button without help. An
// entry inside the table is tested for null by the callers too, so keep that test when adding one.
const char* GuiText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(std::size(gGuiText))) return nullptr;
    return gGuiText[index];
}

// The clamp keeps loops over columns inside the per-player arrays whatever the options hold: a
// count of 0 is treated as 2, and one above kMaxPlayers as kMaxPlayers.
int32_t NumPlayers() { return std::clamp<int32_t>(gMultiOptions.numPlayers, 2, kMaxPlayers); }

// Gives -1 while this machine has no valid slot. Callers must test for that before using the
// result as an index; comparing it with a column is harmless, as no column is -1.
int32_t LocalSlot() { return gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers ? gWhichPlayerAmI : -1; }

void Connect();
void Host();
void UpdateNewGameButtons();
void DrawScreenTexts();

// --- Callbacks of every table ----------------------------------------------------------

void Background(int16_t button);
void Hover();
void DrawLabel(int16_t button);

// Connection table.
void ChooseIpx();
void ChooseTcp();
void ChooseJoin();
void ChooseHost();
void EditPlayerName();
void EditHostAddress();
void ConnectionBack();
void ConnectionNext();
// Session table.
void PickSession();
void SessionsUp();
void SessionsDown();
void JoinChosen();
void SessionsBack();
// New-game table.
void PickNewGameScenario();
void NewGameListUp();
void NewGameListDown();
void EditDescription();
void DescriptionUp();
void DescriptionDown();
void EditGameName();
void FewerPlayers();
void MorePlayers();
void LessTime();
void MoreTime();
void FewerTurns();
void MoreTurns();
void ToggleArmyRule();
void ToggleAllianceBox();
void NewGameBack();
void NewGameOk();
// Staging table.
void PickStagingScenario();
void StagingListUp();
void StagingListDown();
void EditChat();
void ChooseRacesHeld();
void ChooseAnyRace();
void StagingBack();
void OpenBanners();
void EditOwnName();
void LessPrestige();
void MorePrestige();
void OpenArmies();
void BootPlayer();
void PressColumn();
void ReleaseColumn();
bool FinishDrag();
void StartGame();
// Army table.
void ChooseArmy();
void ArmiesDone();
// Banner table.
void PickBanner();
void BannersDone();

// Buttons built with this share Background, DrawLabel and Hover, and differ in the click routine.
// The shared routines find the right record through sTable and the button index, so they work only
// for the table that is current. A shape or help value of -1 means none.
#define BUTTON(flags, l, t, r, b, shape, help, click) \
    { flags, l, t, r, b, shape, help, 0, Background, DrawLabel, click, nullptr, Hover, nullptr }
// Its width of 799 is how Background and Hover recognise it. A real control must therefore stay
// narrower than that, or it will be neither repainted nor given hover help.
#define CATCH_ALL BUTTON(kAll, 0, 0, 799, 599, -1, -1, nullptr)
#define END_RECORD \
    { BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }

}  // namespace

// --- The six tables --------------------------------------------------------------------

namespace {

// The values are indices into gConnectionButtons, so a record added or moved there needs the same
// change here.
enum ConnectionButton : int16_t { kIpx, kTcp, kJoin, kHost, kNameField, kAddressField, kConnBack, kConnNext };

// clang-format off
ButtonRecord gConnectionButtons[] = {
    BUTTON(kRadio, 110, 130, 289, 157, kShapeIpx, kHelpIpx, ChooseIpx),
    BUTTON(kRadio, 110, 170, 289, 197, kShapeTcp, kHelpTcp, ChooseTcp),
    BUTTON(kRadio, 110, 250, 289, 277, kShapeJoinGame, kHelpJoin, ChooseJoin),
    BUTTON(kRadio, 110, 290, 289, 317, kShapeHostGame, kHelpHost, ChooseHost),
    BUTTON(kText, 400, 150, 669, 177, -1, kHelpName, EditPlayerName),
    BUTTON(kText, 400, 280, 669, 307, -1, kHelpJoin, EditHostAddress),
    BUTTON(kPictured, 605, 548, 676, 590, kShapeBack, kHelpBack, ConnectionBack),
    BUTTON(kPictured, 678, 548, 749, 590, kShapeNext, kHelpStart, ConnectionNext),
    CATCH_ALL,
    END_RECORD,
};

// Rows 0 to 4 are list rows: the session shown in one is its button index plus gSessionListTop.
// The remaining values must follow the record order of gSessionButtons.
enum SessionButton : int16_t { kSessionRow0 = 0, kSessionsUp = 5, kSessionsDown, kSessionsJoin, kSessionsBack };
constexpr int16_t kSessionRows = 5;
constexpr int16_t kSessionRowTops[kSessionRows] = {116, 153, 191, 228, 266};

ButtonRecord gSessionButtons[] = {
    BUTTON(kText, 308, 116, 496, 142, -1, kHelpJoin, PickSession),
    BUTTON(kText, 308, 153, 496, 179, -1, kHelpJoin, PickSession),
    BUTTON(kText, 308, 191, 496, 217, -1, kHelpJoin, PickSession),
    BUTTON(kText, 308, 228, 496, 254, -1, kHelpJoin, PickSession),
    BUTTON(kText, 308, 266, 496, 292, -1, kHelpJoin, PickSession),
    BUTTON(kArrow, 426, 304, 450, 324, kShapeUp, kHelpScrollListUp, SessionsUp),
    BUTTON(kArrow, 351, 304, 375, 324, kShapeDown, kHelpScrollListDown, SessionsDown),
    BUTTON(kPictured, 678, 548, 749, 590, kShapeJoin, kHelpJoin, JoinChosen),
    BUTTON(kPictured, 605, 548, 676, 590, kShapeBack, kHelpBack, SessionsBack),
    CATCH_ALL,
    END_RECORD,
};

// Indices into gNewGameButtons. The groups set by number hold one button per player, and the
// alliance boxes are a 4 by 4 grid: the box in player p's group for player q is 25 + 4 * p + q, so
// p = 2 and q = 1 give button 34.
enum NewGameButton : int16_t {
    kNewRow0 = 0, kNewListUp = 5, kNewListDown, kNewDescription, kNewDescUp, kNewDescDown, kNewGameName,
    kNewFewerPlayers, kNewMorePlayers, kNewLessTime, kNewMoreTime, kNewFewerTurns, kNewMoreTurns,
    kNewCustom0 = 17, kNewImported0 = 21, kNewAlly0 = 25, kNewBack = 41, kNewOk = 42,
};
constexpr int16_t kNewRows = 5;

// Rows are 30 pixels apart and 23 high; row 2 runs from y = 164 to 187.
#define NEW_ROW(i) BUTTON(kText, 40, 104 + 30 * (i), 269, 127 + 30 * (i), -1, kHelpScenario, PickNewGameScenario)
// One 13-pixel check box per player, the columns 150 pixels apart: column 1 spans x = 330 to 343.
// DrawNewGameTexts uses the same spacing for the player titles, so the two must change together.
#define NEW_RULE(column, y) \
    BUTTON(kBox, 180 + 150 * (column), y, 193 + 150 * (column), (y) + 13, kShapeCheck, kHelpArmy, ToggleArmyRule)
// Box b within player a's group, 28 pixels from its neighbour: a = 1 and b = 2 start at x = 346.
// DrawNewGameTexts prints the digit 3 above that box at x = 349, using the same 150 and 28 steps.
#define NEW_ALLY(a, b)                                                                                   \
    BUTTON(kBox, 140 + 150 * (a) + 28 * (b), 442, 153 + 150 * (a) + 28 * (b), 455, kShapeCheck, kHelpAllPlayers, \
           ToggleAllianceBox)

// The order of the records is what gives each button its index. The rule boxes must stay in player
// order, and the alliance boxes in order of a and then b, because the toggles turn the index back
// into players by subtraction and division.
ButtonRecord gNewGameButtons[] = {
    NEW_ROW(0), NEW_ROW(1), NEW_ROW(2), NEW_ROW(3), NEW_ROW(4),
    BUTTON(kArrow, 150, 258, 174, 278, kShapeUp, kHelpScrollListUp, NewGameListUp),
    BUTTON(kArrow, 110, 258, 134, 278, kShapeDown, kHelpScrollListDown, NewGameListDown),
    BUTTON(kText, 310, 100, 549, 259, -1, kHelpDescription, EditDescription),
    BUTTON(kArrow, 460, 268, 484, 288, kShapeUp, kHelpScrollTextUp, DescriptionUp),
    BUTTON(kArrow, 420, 268, 444, 288, kShapeDown, kHelpScrollTextDown, DescriptionDown),
    BUTTON(kText, 585, 100, 764, 124, -1, kHelpGameName, EditGameName),
    BUTTON(kArrow, 690, 160, 714, 180, kShapeMinus, kHelpFewerPlayers, FewerPlayers),
    BUTTON(kArrow, 740, 160, 764, 180, kShapePlus, kHelpMorePlayers, MorePlayers),
    BUTTON(kArrow, 690, 210, 714, 230, kShapeMinus, kHelpTurns, LessTime),
    BUTTON(kArrow, 740, 210, 764, 230, kShapePlus, kHelpTurns, MoreTime),
    BUTTON(kArrow, 690, 260, 714, 280, kShapeMinus, kHelpFewerTurns, FewerTurns),
    BUTTON(kArrow, 740, 260, 764, 280, kShapePlus, kHelpMoreTurns, MoreTurns),
    NEW_RULE(0, 352), NEW_RULE(1, 352), NEW_RULE(2, 352), NEW_RULE(3, 352),
    NEW_RULE(0, 382), NEW_RULE(1, 382), NEW_RULE(2, 382), NEW_RULE(3, 382),
    NEW_ALLY(0, 0), NEW_ALLY(0, 1), NEW_ALLY(0, 2), NEW_ALLY(0, 3),
    NEW_ALLY(1, 0), NEW_ALLY(1, 1), NEW_ALLY(1, 2), NEW_ALLY(1, 3),
    NEW_ALLY(2, 0), NEW_ALLY(2, 1), NEW_ALLY(2, 2), NEW_ALLY(2, 3),
    NEW_ALLY(3, 0), NEW_ALLY(3, 1), NEW_ALLY(3, 2), NEW_ALLY(3, 3),
    BUTTON(kPictured, 605, 548, 676, 590, kShapeBack, kHelpBack, NewGameBack),
    BUTTON(kPictured, 678, 548, 749, 590, kShapeOk, kHelpStart, NewGameOk),
    CATCH_ALL,
    END_RECORD,
};

// Staging: 0-12 the room's own controls, 13-48 nine kinds of control per
// player column (column k is the button whose index minus 13 leaves k when
// divided by 4), 49 Start.
enum StagingButton : int16_t {
    // A column control is its kind's first index plus the column, so the boot button of column 2
    // is 41 + 2 = 43. Each kind must take exactly four records in a row, or ColumnOf gives the
    // wrong player.
    kStageRow0 = 0, kStageListUp = 4, kStageListDown, kStageDescription, kStageDescUp, kStageDescDown, kStageChat,
    kStageRacesHeld, kStageAnyRace, kStageBack, kFirstColumnButton = 13,
    kColBanner = 13, kColName = 17, kColLess = 21, kColPrestige = 25, kColMore = 29, kColPing = 33, kColArmy = 37,
    kColBoot = 41, kColHandle = 45, kStageStart = 49,
};
constexpr int16_t kStageRows = 4;
// The left edges of the player columns, the same four numbers as in STAGE_COLUMNS. The budget
// labels and the local player's marker are placed from these, the buttons from the macro.
constexpr int32_t kColumnX[4] = {40, 225, 410, 595};

#define STAGE_ROW(i) BUTTON(kText, 40, 80 + 26 * (i), 289, 102 + 26 * (i), -1, kHelpScenario, PickStagingScenario)
// Makes four records of one kind, one per column from left to right, with dx counted from the
// column's left edge. The minus arrows, with dx = 5, start at x = 45, 230, 415 and 600.
#define STAGE_COLUMNS(flags, dx, top, w, h, shape, help, click)                                                   \
    BUTTON(flags, 40 + (dx), top, 40 + (dx) + (w), (top) + (h), shape, help, click),                              \
        BUTTON(flags, 225 + (dx), top, 225 + (dx) + (w), (top) + (h), shape, help, click),                        \
        BUTTON(flags, 410 + (dx), top, 410 + (dx) + (w), (top) + (h), shape, help, click),                        \
        BUTTON(flags, 595 + (dx), top, 595 + (dx) + (w), (top) + (h), shape, help, click)

// The army and boot buttons of a column lie on the same rectangle. UpdateStagingButtons shows the
// army button in the local player's column and boot buttons in the others, so the two never show
// together. The whole-screen record near the end carries ReleaseColumn, so a column let go over
// empty floor still ends its drag.
ButtonRecord gStagingButtons[] = {
    STAGE_ROW(0), STAGE_ROW(1), STAGE_ROW(2), STAGE_ROW(3),
    BUTTON(kArrow, 160, 186, 184, 206, kShapeUp, kHelpScrollListUp, StagingListUp),
    BUTTON(kArrow, 120, 186, 144, 206, kShapeDown, kHelpScrollListDown, StagingListDown),
    BUTTON(BTN_GREYED | BTN_PRE_DRAW | BTN_POST_DRAW, 40, 214, 289, 300, -1, kHelpDescription, nullptr),
    BUTTON(kArrow, 250, 306, 274, 326, kShapeUp, kHelpScrollTextUp, DescriptionUp),
    BUTTON(kArrow, 215, 306, 239, 326, kShapeDown, kHelpScrollTextDown, DescriptionDown),
    BUTTON(kText, 320, 222, 743, 244, -1, kHelpChat, EditChat),
    BUTTON(kRadio, 320, 262, 499, 289, kShapeRacesHeld, kHelpScenario, ChooseRacesHeld),
    BUTTON(kRadio, 520, 262, 699, 289, kShapeAnyRace, kHelpScenario, ChooseAnyRace),
    BUTTON(kPictured, 605, 548, 676, 590, kShapeBack, kHelpBack, StagingBack),
    STAGE_COLUMNS(kPictured, 5, 340, 43, 43, -1, kHelpName, OpenBanners),
    STAGE_COLUMNS(kText, 55, 348, 110, 22, -1, kHelpName, EditOwnName),
    STAGE_COLUMNS(kArrow, 5, 412, 24, 20, kShapeMinus, kHelpLessGlory, LessPrestige),
    STAGE_COLUMNS(BTN_PRE_DRAW | BTN_POST_DRAW, 35, 412, 90, 20, -1, kBudgetText, nullptr),
    STAGE_COLUMNS(kArrow, 130, 412, 24, 20, kShapePlus, kHelpMoreGlory, MorePrestige),
    STAGE_COLUMNS(BTN_PRE_DRAW | BTN_POST_DRAW, 5, 442, 150, 18, -1, kHelpPlayers, nullptr),
    STAGE_COLUMNS(kPictured, 5, 470, 32, 24, kShapeArmy, kHelpArmy, OpenArmies),
    STAGE_COLUMNS(kPictured, 5, 470, 32, 24, kShapeBoot, kHelpPlayers, BootPlayer),
    STAGE_COLUMNS(BTN_PRE_DRAW, 45, 470, 120, 24, -1, kHelpPlayers, PressColumn),
    BUTTON(kPictured, 678, 548, 749, 590, kShapeStart, kHelpStart, StartGame),
    {BTN_ENABLED | BTN_NO_HOVER, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, ReleaseColumn, nullptr, nullptr,
     nullptr},
    END_RECORD,
};
// The 52 records are buttons 0 to 49, the whole-screen record at 50 and the end record. ArmDrop
// relies on this when it walks up to kStageStart + 1.
static_assert(std::size(gStagingButtons) == 52, "Start is button 49");

// The first three values are also the army choices kept in a player's entry: 0 default, 1
// imported, 2 custom. OpenArmies and ArmiesDone convert between button and choice without a table,
// so these three must stay first and in this order.
enum ArmyButton : int16_t { kArmyDefault, kArmyImported, kArmyCustom, kArmyDone, kArmyBack };

ButtonRecord gArmyButtons[] = {
    BUTTON(kRadio, 400, 125, 423, 144, kShapeRadio, kHelpArmy, ChooseArmy),
    BUTTON(kRadio, 400, 160, 423, 179, kShapeRadio, kHelpArmy, ChooseArmy),
    BUTTON(kRadio, 400, 195, 423, 214, kShapeRadio, kHelpArmy, ChooseArmy),
    BUTTON(kPictured, 640, 180, 711, 222, kShapeDone, kHelpBack, ArmiesDone),
    BUTTON(kPictured, 605, 548, 676, 590, kShapeBack, kHelpBack, nullptr),
    CATCH_ALL,
    END_RECORD,
};

// Places banner b in a grid of 78 by 60 pixel cells inside the panel and gives it picture 160 + b.
// Banner 8 in column 1, row 1 starts at (522, 381) with picture 168.
#define BANNER(b, column, row)                                                                                     \
    BUTTON(kPictured, kBannerPanelX + 20 + 78 * (column), kBannerPanelY + 16 + 60 * (row),                     \
           kBannerPanelX + 63 + 78 * (column), kBannerPanelY + 59 + 60 * (row), kFirstBannerShape + (b), kHelpName, \
           PickBanner)

// Banners are listed from 3 to 14 without a gap, so button i is banner i + 3. OpenBanners and
// PickBanner both count on that offset.
ButtonRecord gBannerButtons[] = {
    BANNER(3, 0, 0),  BANNER(4, 1, 0),  BANNER(5, 2, 0),  BANNER(6, 3, 0),
    BANNER(7, 0, 1),  BANNER(8, 1, 1),  BANNER(9, 2, 1),  BANNER(10, 3, 1),
    BANNER(11, 0, 2), BANNER(12, 1, 2), BANNER(13, 2, 2), BANNER(14, 3, 2),
    BUTTON(kPictured, 646, 488, 717, 530, kShapeDone, kHelpBack, BannersDone),
    CATCH_ALL,
    END_RECORD,
};
constexpr int16_t kBannersDone = 12;
// clang-format on

const bool kTablesRemembered = RememberTableStart(gConnectionButtons, std::size(gConnectionButtons)) &&
                               RememberTableStart(gSessionButtons, std::size(gSessionButtons)) &&
                               RememberTableStart(gNewGameButtons, std::size(gNewGameButtons)) &&
                               RememberTableStart(gStagingButtons, std::size(gStagingButtons)) &&
                               RememberTableStart(gArmyButtons, std::size(gArmyButtons)) &&
                               RememberTableStart(gBannerButtons, std::size(gBannerButtons));

// The last return is reached only by a value outside the enum, and falls back to the connection
// table so that callers always have records to index.
ButtonRecord* TableOf(MultiplayerTable table) {
    switch (table) {
        case MultiplayerTable::kConnection:
            return gConnectionButtons;
        case MultiplayerTable::kSessions:
            return gSessionButtons;
        case MultiplayerTable::kNewGame:
            return gNewGameButtons;
        case MultiplayerTable::kStaging:
            return gStagingButtons;
        case MultiplayerTable::kArmy:
            return gArmyButtons;
        case MultiplayerTable::kBanner:
            return gBannerButtons;
    }
    return gConnectionButtons;
}

ButtonRecord* Current() { return TableOf(sTable); }

// The army and banner tables have no full background of their own and use the staging picture; the
// banner panel is then drawn over it separately.
int32_t ArtFrame() {
    switch (sTable) {
        case MultiplayerTable::kConnection:
            return kArtConnection;
        case MultiplayerTable::kSessions:
            return kArtSessions;
        case MultiplayerTable::kNewGame:
            return kArtNewGame;
        default:
            return kArtStaging;
    }
}

// Changes the flag only. The mark appears or vanishes at the next drawing, so a caller reacting to
// a click must also ask for a redraw.
void SetChecked(ButtonRecord* table, int16_t button, bool on) {
    if (on) {
        table[button].flags |= BTN_CHECKED;
    } else {
        table[button].flags &= static_cast<uint16_t>(~BTN_CHECKED);
    }
}

// Restores a part of the background. The art is a full-screen picture and the offsets count from
// the target's corner, so drawing at (-left, -top) puts the right piece in place: for a button at
// (40, 104) the picture starts 40 pixels to the left and 104 above.
void Repaint(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gScreenArtShapes, ArtFrame(), -left, -top);
    // The banner panel lies over the staging art, so an area that reaches it needs it drawn
    // second. Areas wholly to the left of the panel or above it skip this.
    if (sTable == MultiplayerTable::kBanner && right > kBannerPanelX && bottom > kBannerPanelY) {
        DrawShape(&target, &gScreenArtShapes, kArtBannerPanel, kBannerPanelX - left, kBannerPanelY - top);
    }
    AddDirtyRect(left, top, right, bottom);
}

// A record's right and bottom are the last pixels inside the button, while Repaint takes the first
// ones outside, hence the added 1.
void RepaintButton(const ButtonRecord& b) { Repaint(b.left, b.top, b.right + 1, b.bottom + 1); }

// The text goes through "%s" because it may be a name somebody typed: a percent sign in it would
// otherwise be read as a format. The colour is set back to 0 so the next text drawn does not
// inherit this one.
void Print(int32_t colour, int32_t x, int32_t y, const char* text) {
    SelectTextColor(colour);
    PrintAt(x, y, &gScreenTarget, "%s", text);
    SelectTextColor(0);
}

// Centred across the button, with the text's top 6 pixels above the middle: a name field from y =
// 348 to 370 prints at y = 353.
void PrintIn(int32_t colour, const ButtonRecord& b, const char* text) {
    SelectTextColor(colour);
    PrintCentered(b.left, b.top + (b.bottom - b.top) / 2 - 6, b.right, b.bottom, &gScreenTarget, "%s", text);
    SelectTextColor(0);
}

// Draws nothing itself. DrawMultiplayerScreen does the painting when it next finds gPanelDirty
// set, so several calls in one click cost a single redraw.
void Redraw() {
    gPanelDirty = 1;
    gScreenDirty = 1;
}

// sTable has to change first, because Current() reads it. The enabled and checked flags of the new
// table are left as they were, so callers follow up with that table's update routine or set the
// flags themselves.
void ShowTable(MultiplayerTable table) {
    sTable = table;
    sHovered = -1;
    SetButtonTable(Current());
    Redraw();
}

// --- Drawing -------------------------------------------------------------------------

void Background(int16_t button) {
    const ButtonRecord* table = Current();
    if (button < 0 || button > gHotSpotCount) return;
    const ButtonRecord& b = table[button];
    // The whole-screen record is left alone: repainting its rectangle would wipe out everything
    // already drawn on the screen.
    if (b.right - b.left >= 799) return;
    RepaintButton(b);
}

// Besides fetching an entry, this is the test for a valid selection: gSelectedScenario is -1 when
// nothing is chosen, and that gives null. Both the number of scenarios and the size of the array
// are respected.
const FileListRecord* ListEntry(int32_t entry) {
    if (entry < 0 || entry >= gScenarioCount || entry >= kFileListSize) return nullptr;
    return &gFileList[entry];
}

// A row shows the entry at its own number plus the scroll position, and rows past the end of the
// list stay blank. The selected entry takes colour 4 even under the mouse; otherwise a hovered row
// takes 17 and the rest 12.
void DrawScenarioRow(const ButtonRecord& b, int16_t row) {
    const FileListRecord* entry = ListEntry(row + gScenarioListTop);
    if (entry == nullptr || entry->title == nullptr) return;
    // The button's index is recovered from its address, so `b` must be a reference into the
    // current table. A copy of the record would make this subtraction meaningless.
    const bool hovered = gHotSpotIx == &b - Current();
    const int32_t colour = row + gScenarioListTop == gSelectedScenario ? 4 : (hovered ? 17 : 12);
    SelectTextColor(colour);
    PrintAt(b.left + 6, b.top + 5, &gScreenTarget, "%s", entry->title);
    SelectTextColor(0);
}

void DrawDescription(const ButtonRecord& b) {
    SurfaceRect pane = {b.left + 4, b.top + 4, b.right - 4, b.bottom - 4, gBackSurface};
    SelectTextColor(12);
    // During an edit DrawEntry draws the text being typed in this same field, so the stored
    // description is left out.
    if (sEditing != Field::kDescription) PrintWrapped(gPaneScroll, gScenarioDescription, &pane, 0);
    SelectTextColor(0);
}

// Formats seconds as minutes and seconds: 30 gives ":30", 60 gives "1:00" and 90 gives "1:30".
// Zero or less means no limit and gives an empty string.
void FormatTimeLimit(char* out, size_t size) {
    const int32_t t = gMultiOptions.timeLimit;
    if (t <= 0) {
        out[0] = '\0';
    } else if (t < 60) {
        std::snprintf(out, size, ":%d", t);
    } else {
        std::snprintf(out, size, "%d:%02d", t / 60, t % 60);
    }
}

// Gives the player column of a staging button, or -1 for the room's own controls and Start. Button
// 30 gives (30 - 13) % 4 = 1, the plus arrow of column 1.
int32_t ColumnOf(int16_t button) {
    if (button < kFirstColumnButton || button >= kStageStart) return -1;
    return (button - kFirstColumnButton) % 4;
}

void DrawStagingControl(const ButtonRecord& b, int16_t button) {
    const int32_t column = ColumnOf(button);
    if (button < kStageRows) {
        DrawScenarioRow(b, button);
        return;
    }
    if (button == kStageDescription) {
        DrawDescription(b);
        return;
    }
    if (button == kStageChat) {
        if (sEditing != Field::kChat) Print(13, b.left + 4, b.top + 5, ">");
        return;
    }
    // Columns beyond the chosen number of players draw no name, prestige or ping. The -1 of a
    // control outside the columns ends here too, before it could index the player table.
    if (column < 0 || column >= NumPlayers()) return;
    const MultiPlayerEntry& entry = gMultiPlayerTable[column];
    const int32_t colour = kPlayerTextColours[column];
    // Taking the column away leaves the first index of the kind: button 19 is in column 2, and 19
    // - 2 = 17 is kColName.
    if (button - column == kColName) {
        // The local player's name is being typed in this field and DrawEntry draws it. The names
        // in the other columns are still drawn.
        if (sEditing == Field::kStagingName && column == LocalSlot()) return;
        PrintIn(colour, b, entry.used ? entry.name : "-");
    } else if (button - column == kColPrestige) {
        char value[16];
        std::snprintf(value, sizeof value, "%d", gPrestigeMod[column]);
        PrintIn(colour, b, value);
    } else if (button - column == kColPing) {
        char ping[24];
        std::snprintf(ping, sizeof ping, "PING: %5d", gMultiOptions.ping[column]);
        Print(13, b.left, b.top + 2, ping);
    }
}

void DrawNewGameControl(const ButtonRecord& b, int16_t button) {
    if (button < kNewRows) {
        DrawScenarioRow(b, button);
    } else if (button == kNewDescription) {
        DrawDescription(b);
    } else if (button == kNewGameName && sEditing != Field::kGameName) {
        Print(12, b.left + 4, b.top + 5, gSessionName);
    }
}

// A checked box or radio button shows a mark a player can see at once.
void MarkChecked(const ButtonRecord& b) {
    // Only the plain check and radio pictures get this mark; buttons with a picture of their own,
    // such as the provider choices, pass through unchanged.
    if ((b.shape != kShapeCheck && b.shape != kShapeRadio) || !(b.flags & BTN_CHECKED)) return;
    const int32_t cx = (b.left + b.right) / 2;
    const int32_t cy = (b.top + b.bottom) / 2;
    FillRectAndMark(cx - 4, cy - 4, cx + 4, cy + 4, TextColorToPixel(4));
}

// Draws what lies on top of a button's picture: the check mark first, then text that depends on
// the current table. Index and sTable must belong together, which holds as long as tables are
// changed through ShowTable.
void DrawLabel(int16_t button) {
    const ButtonRecord* table = Current();
    if (button < 0 || button > gHotSpotCount) return;
    const ButtonRecord& b = table[button];
    MarkChecked(b);
    switch (sTable) {
        case MultiplayerTable::kConnection:
            if (button == kNameField && sEditing != Field::kPlayerName) Print(12, b.left + 6, b.top + 7, gPlayerName);
            if (button == kAddressField && sEditing != Field::kHostAddress) {
                Print(12, b.left + 6, b.top + 7, gHostAddress);
            }
            break;
        case MultiplayerTable::kSessions:
            if (button < kSessionRows) {
                const int32_t ix = button + gSessionListTop;
                if (ix >= gSessionListCount || gSessionList[ix].name == nullptr) break;
                // The choice is kept as a name and not as a row number, so the mark stays with the
                // right session when a new search puts the list in a different order.
                const bool chosen = std::strcmp(gSessionList[ix].name, gChosenSession) == 0;
                SelectTextColor(chosen ? 4 : (button == gHotSpotIx ? 17 : 13));
                PrintCentered(b.left, b.top + 7, b.right, b.bottom, &gScreenTarget, "%s", gSessionList[ix].name);
                SelectTextColor(0);
            }
            break;
        case MultiplayerTable::kNewGame:
            DrawNewGameControl(b, button);
            break;
        case MultiplayerTable::kStaging:
            DrawStagingControl(b, button);
            break;
        default:
            break;
    }
}

void DrawNewGameTexts() {
    Print(13, 40, 80, "Scenarios");
    Print(13, 310, 80, "Description");
    Print(13, 585, 80, "Game name");
    char value[32];
    Print(13, 585, 150, GuiText(kHelpPlayers) != nullptr ? GuiText(kHelpPlayers) : "");
    std::snprintf(value, sizeof value, "%d", NumPlayers());
    Print(12, 585, 168, value);
    // A limit of 0 stands for none: the label changes to the text for no limit and FormatTimeLimit
    // leaves the value empty. The turn count below follows the same rule.
    const bool timed = gMultiOptions.timeLimit > 0;
    const char* timeLabel = GuiText(timed ? kTimeLimitText : kNoTimeLimitText);
    Print(13, 585, 200, timeLabel != nullptr ? timeLabel : "");
    FormatTimeLimit(value, sizeof value);
    Print(12, 585, 218, value);
    const char* turnsLabel = GuiText(gMultiOptions.gameTurns > 0 ? kTurnsText : kNoTurnsText);
    Print(13, 585, 250, turnsLabel != nullptr ? turnsLabel : "");
    if (gMultiOptions.gameTurns > 0) {
        std::snprintf(value, sizeof value, "%d", gMultiOptions.gameTurns);
        Print(12, 585, 268, value);
    }
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        std::snprintf(value, sizeof value, "Player %d", p + 1);
        Print(kPlayerTextColours[p], 150 + 150 * p, 322, value);
        for (int32_t q = 0; q < kMaxPlayers; ++q) {
            std::snprintf(value, sizeof value, "%d", q + 1);
            Print(13, 143 + 150 * p + 28 * q, 424, value);
        }
    }
    Print(13, 30, 350, "Custom army");
    Print(13, 30, 380, "Imported army");
    Print(13, 30, 440, "Allied with");
}

void DrawStagingTexts() {
    Print(13, 40, 60, "Scenario");
    Print(13, 320, 86, "Chat");
    for (int32_t p = 0; p < NumPlayers(); ++p) {
        const char* budget = GuiText(kBudgetText);
        SelectTextColor(kPlayerTextColours[p]);
        PrintAt(kColumnX[p] + 5, 394, &gScreenTarget, "%s", budget != nullptr ? budget : "");
        SelectTextColor(0);
    }
    // The marker under the local player's column is drawn only when this machine has a slot and
    // that slot is among the columns shown.
    if (LocalSlot() >= 0 && LocalSlot() < NumPlayers()) {
        DrawShape(&gScreenTarget, &gScreenArtShapes, kArtMarker, kColumnX[LocalSlot()] + 60, 500);
    }
    DrawChatLines(kChatArea);
}

void DrawScreenTexts() {
    // Indexed by the value of sTable, so the titles must stand in the order of the enum and a new
    // table needs its title at the matching place.
    static const char* const kTitles[] = {"NETWORK GAME", "JOIN A GAME", "NEW GAME",
                                          "STAGING ROOM", "YOUR ARMY",   "YOUR BANNER"};
    SelectTextColor(17);
    PrintCentered(210, 22, 589, 38, &gScreenTarget, "%s", kTitles[static_cast<int>(sTable)]);
    SelectTextColor(0);
    switch (sTable) {
        case MultiplayerTable::kConnection:
            Print(13, 110, 104, "Connection");
            Print(13, 110, 224, "Game");
            Print(13, 400, 124, "Your name");
            Print(13, 400, 254, "Address of the host");
            Print(12, 400, 314, "Empty: this machine and the local network.");
            Print(12, 400, 332, "Else a name or address, and :port when the");
            Print(12, 400, 350, "host's port is not one of the usual eight.");
            break;
        case MultiplayerTable::kSessions:
            Print(13, 320, 90, "Games found");
            if (gChosenSession[0] != '\0') Print(4, 312, 380, gChosenSession);
            break;
        case MultiplayerTable::kNewGame:
            DrawNewGameTexts();
            break;
        case MultiplayerTable::kStaging:
            DrawStagingTexts();
            break;
        case MultiplayerTable::kArmy:
            Print(13, 432, 128, "Default army");
            Print(13, 432, 163, "Imported army");
            Print(13, 432, 198, "Custom army");
            break;
        case MultiplayerTable::kBanner:
            break;
    }
}

void Hover() {
    const int16_t button = gHotSpotIx;
    // Does its work only when the mouse reaches a different button; staying on the same one costs
    // nothing and leaves the help text alone.
    if (button == sHovered || button < 0) return;
    const int16_t old = sHovered;
    sHovered = button;
    ButtonRecord* table = Current();
    // The button just left is drawn again so that it loses its hover look before the new one
    // receives it.
    if (old >= 0 && old <= gHotSpotCount) DrawButton(old);
    if ((table[button].flags & BTN_ENABLED) && table[button].right - table[button].left < 799) DrawHoverButton();
    // The strip is wiped even when the new button has no help. Moving off a control onto the
    // whole-screen record therefore clears the old text, because that record's help index of -1
    // prints nothing.
    Repaint(kHelpStripX, kHelpStripY - 2, 542, kHelpStripY + 16);
    if (const char* help = GuiText(table[button].helpText); help != nullptr && table[button].right < 799) {
        Print(13, kHelpStripX, kHelpStripY, help);
    }
    gScreenDirty = 1;
}

// --- Text entries ------------------------------------------------------------------------

const ButtonRecord* sEditButton = nullptr;

// InputText gets this as its drawing callback, with the text as it stands. The background is
// restored first, or letters that were deleted or moved would remain on the screen. Enter sets
// sEditButton for the time of the entry; outside it there is nothing to draw.
void DrawEntry(const char* text) {
    if (sEditButton == nullptr) return;
    const ButtonRecord& b = *sEditButton;
    RepaintButton(b);
    SurfaceRect field = {b.left + 4, b.top + 4, b.right - 4, b.bottom - 2, gBackSurface};
    SelectTextColor(12);
    // Description and chat wrap over several lines within the field; names and addresses are drawn
    // on one line.
    if (sEditing == Field::kDescription || sEditing == Field::kChat) {
        PrintWrappedBlinking(0, text, &field);
    } else {
        PrintEditField(0, text, &field);
    }
    SelectTextColor(0);
    AddDirtyRect(b.left, b.top, b.right + 1, b.bottom + 1);
}

// Runs a text entry in the button's field; true when it ran.
bool Enter(Field field, const ButtonRecord& button, int32_t maxLength, const char* initial) {
    sEditing = field;
    sEditButton = &button;
    // The typed text is left in gEditText and a cancelled entry is told by gEditAborted. Callers
    // look at these after Enter returns, so they must copy the text before another entry starts.
    const bool ran = InputText(maxLength, 0, initial, DrawEntry);
    // Cleared before the redraw, so that the field's normal drawing shows the stored text again.
    sEditing = Field::kNone;
    sEditButton = nullptr;
    Redraw();
    return ran;
}

// --- Connection table --------------------------------------------------------------------

void UpdateConnectionButtons() {
    SetChecked(gConnectionButtons, kIpx, !gUseTcp);
    SetChecked(gConnectionButtons, kTcp, gUseTcp != 0);
    SetChecked(gConnectionButtons, kJoin, !gIsHost);
    SetChecked(gConnectionButtons, kHost, gIsHost != 0);
    // An address is of use only to a guest on TCP; for a host, or on IPX, the field is greyed.
    const bool joiningTcp = gUseTcp && !gIsHost;
    EnableTableButton(gConnectionButtons, kAddressField, joiningTcp ? 1 : 0);
    // An empty address looks on this machine and the local network.
    const bool ready = gPlayerName[0] != '\0';
    EnableTableButton(gConnectionButtons, kConnNext, ready ? 1 : 0);
}

// Each provider has its own ready flag, and GetServiceProvider is asked only while that flag is
// still clear, so switching back and forth does not set a ready provider up again. The argument is
// 0 for TCP and 1 for IPX.
void ChooseProvider(uint8_t tcp) {
    uint8_t& ready = tcp ? gTcpReady : gIpxReady;
    if (!ready) ready = GetServiceProvider(tcp ? 0 : 1);
    // The choice is kept even when the provider did not become ready. Connect makes its own
    // attempt later and stays on this table if that fails.
    gUseTcp = tcp;
    UpdateConnectionButtons();
    Redraw();
}

void ChooseIpx() { ChooseProvider(0); }
void ChooseTcp() { ChooseProvider(1); }

void ChooseJoin() {
    gIsHost = 0;
    UpdateConnectionButtons();
    Redraw();
}

void ChooseHost() {
    gIsHost = 1;
    UpdateConnectionButtons();
    Redraw();
}

// The name is emptied first, so an entry that does not run leaves it empty, and
// UpdateConnectionButtons then greys Next.
void EditPlayerName() {
    gPlayerName[0] = '\0';
    if (Enter(Field::kPlayerName, gConnectionButtons[kNameField], kPlayerNameMax, nullptr)) {
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", gEditText);
    }
    UpdateConnectionButtons();
}

// The old address is dropped at the start, so a cancelled entry leaves the field empty, which is
// itself a usable setting.
void EditHostAddress() {
    gHostAddress[0] = '\0';
    if (Enter(Field::kHostAddress, gConnectionButtons[kAddressField], 30, nullptr) && !gEditAborted) {
        std::snprintf(gHostAddress, sizeof gHostAddress, "%s", gEditText);
    }
    UpdateConnectionButtons();
}

void ConnectionBack() { SetGameMode(GAME_WAR_ROOM, 1); }

// Tests the name again although an empty one greys the button, then takes the path of the host or
// the guest.
void ConnectionNext() {
    if (gPlayerName[0] == '\0') return;
    if (gIsHost) {
        Host();
        return;
    }
    Connect();
}

// The options go back to their defaults before the table shows them. The selection is cleared
// after PrepareNetworkGame, and the buttons are updated last so that OK reflects the missing
// scenario.
void Host() {
    ResetGameOptions();
    PrepareNetworkGame();
    gSelectedScenario = -1;
    ShowTable(MultiplayerTable::kNewGame);
    UpdateNewGameButtons();
}

// Gets the connection ready and moves on to the session list. When that fails the connection table
// simply stays up, with the player table already emptied, so the player can change the settings
// and try again.
void Connect() {
    std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
    bool ready = false;
    if (gUseTcp) {
        void* address = nullptr;
        DWORD size = 0;
        if (CreateINetAddress(gHostAddress, &address, &size)) {
            // The previous connection is released before one is created for the new address. The
            // address block belongs to this function once CreateINetAddress succeeds, and it is
            // freed whether or not CommCreate works.
            CommRelease();
            ready = SUCCEEDED(CommCreate(address, size));
            MemFree(address);
        }
        gTcpReady = ready ? 1 : 0;
    } else {
        if (!gIpxReady) gIpxReady = GetServiceProvider(1);
        ready = gIpxReady != 0;
    }
    if (!ready) return;
    gSessionListTop = 0;
    gChosenSession[0] = '\0';
    ShowTable(MultiplayerTable::kSessions);
    EnumSessionList();
    // The first search has just been made, so the clock for repeating it starts here. Join stays
    // greyed until PickSession has stored a name.
    sLastPoll = plat::timeGetTime();
    EnableTableButton(gSessionButtons, kSessionsJoin, 0);
}

// --- Session table -----------------------------------------------------------------------

void PickSession() {
    const int32_t ix = gHotSpotIx + gSessionListTop;
    if (ix < 0 || ix >= gSessionListCount || gSessionList[ix].name == nullptr) return;
    // The name is copied, so the choice does not depend on the list entry staying where it is when
    // a later search rebuilds the list.
    std::snprintf(gChosenSession, 201, "%s", gSessionList[ix].name);
    EnableTableButton(gSessionButtons, kSessionsJoin, 1);
    Redraw();
}

// The top row may go no further than the point where the last session fills the fifth row: with 8
// sessions it runs from 0 to 3. With 5 or fewer it stays at 0.
void ScrollSessions(int32_t step) {
    const int32_t last = std::max(gSessionListCount - kSessionRows, 0);
    gSessionListTop = static_cast<int16_t>(std::clamp<int32_t>(gSessionListTop + step, 0, last));
    Redraw();
}

void SessionsUp() { ScrollSessions(-1); }
void SessionsDown() { ScrollSessions(1); }

// A failed join leaves the session table up with the choice intact. After a join the staging
// buttons are set from the state that PrepareNetworkGame leaves behind, so that call comes before
// UpdateStagingButtons.
void JoinChosen() {
    if (gChosenSession[0] == '\0') return;
    if (!JoinSessionString(gChosenSession)) return;
    gGameMode = GAME_MULTIPLAYER;
    PrepareNetworkGame();
    ShowTable(MultiplayerTable::kStaging);
    UpdateStagingButtons();
}

void SessionsBack() {
    gChosenSession[0] = '\0';
    ShowTable(MultiplayerTable::kConnection);
    UpdateConnectionButtons();
}

// --- New-game table ----------------------------------------------------------------------

void UpdateNewGameButtons() {
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        SetChecked(gNewGameButtons, static_cast<int16_t>(kNewCustom0 + p), gMultiOptions.allowCustomArmy[p] != 0);
        SetChecked(gNewGameButtons, static_cast<int16_t>(kNewImported0 + p), gMultiOptions.allowImportedArmy[p] != 0);
        for (int32_t q = 0; q < kMaxPlayers; ++q) {
            const auto box = static_cast<int16_t>(kNewAlly0 + 4 * p + q);
            // Checked: q stands on p's side. A player's own box is greyed.
            SetChecked(gNewGameButtons, box, gMultiOptions.hostile[p][q] == 0 && p != q);
            // A box is usable when both players are in the game and differ. Boxes of players
            // beyond the chosen count are greyed, but their settings are kept and return when the
            // count is raised.
            EnableTableButton(gNewGameButtons, box, p != q && p < NumPlayers() && q < NumPlayers() ? 1 : 0);
        }
    }
    const bool ready = gSessionName[0] != '\0' && ListEntry(gSelectedScenario) != nullptr;
    EnableTableButton(gNewGameButtons, kNewOk, ready ? 1 : 0);
}

void PickNewGameScenario() {
    const int32_t entry = gHotSpotIx + gScenarioListTop;
    if (ListEntry(entry) == nullptr) return;
    gSelectedScenario = static_cast<int16_t>(entry);
    UpdateNewGameButtons();
    Redraw();
}

// Shared by the new-game and staging lists. `rows` - 1 is the distance from the top row to the
// entry that must exist before the list may move down; moving up stops at 0.
void ScrollScenarios(int32_t step, int32_t rows) {
    if (FinishDrag()) return;
    const int32_t top = gScenarioListTop + step;
    if (step < 0 && gScenarioListTop > 0) gScenarioListTop = static_cast<int16_t>(top);
    if (step > 0 && gScenarioListTop + rows - 1 < gScenarioCount) gScenarioListTop = static_cast<int16_t>(top);
    Redraw();
}

void NewGameListUp() { ScrollScenarios(-1, 4); }
void NewGameListDown() { ScrollScenarios(1, 4); }

// Unlike the other entries this one starts with the present text, and an empty result keeps the
// old description instead of clearing it.
void EditDescription() {
    if (Enter(Field::kDescription, gNewGameButtons[kNewDescription], 500, gScenarioDescription) &&
        gEditText[0] != '\0') {
        std::snprintf(gScenarioDescription, kScenarioDescriptionSize, "%s", gEditText);
    }
}

void DescriptionUp() {
    if (FinishDrag()) return;
    if (gPaneScroll > 0) --gPaneScroll;
    Redraw();
}

void DescriptionDown() {
    if (FinishDrag()) return;
    ++gPaneScroll;
    Redraw();
}

// A cancelled entry empties the name, and UpdateNewGameButtons then greys OK until a new one is
// typed.
void EditGameName() {
    if (Enter(Field::kGameName, gNewGameButtons[kNewGameName], 20, nullptr) && !gEditAborted) {
        std::snprintf(gSessionName, sizeof gSessionName, "%s", gEditText);
    } else {
        gSessionName[0] = '\0';
    }
    UpdateNewGameButtons();
}

void ChangePlayers(int32_t step) {
    const int32_t n = std::clamp<int32_t>(gMultiOptions.numPlayers + step, 2, kMaxPlayers);
    // At either end of the range nothing has changed, so the list is not rebuilt and the chosen
    // scenario is not lost.
    if (n == gMultiOptions.numPlayers) return;
    gMultiOptions.numPlayers = n;
    gMaxPlayers = static_cast<uint8_t>(n);
    // The list is built for a given number of players, so a new count needs a new list. The
    // selection and scroll position are indices into the old one and must be reset with it.
    FreeScenarioList();
    BuildScenarioList(static_cast<uint8_t>(n));
    gSelectedScenario = -1;
    gScenarioListTop = 0;
    UpdateNewGameButtons();
    Redraw();
}

void FewerPlayers() { ChangePlayers(-1); }
void MorePlayers() { ChangePlayers(1); }

// Moves in steps of 30 seconds and stops at 0, which stands for no limit. gTurnTimeLimit is a
// second copy of the value and has to be changed along with the option.
void ChangeTime(int32_t step) {
    gMultiOptions.timeLimit = std::max(gMultiOptions.timeLimit + step, 0);
    gTurnTimeLimit = static_cast<int16_t>(gMultiOptions.timeLimit);
    Redraw();
}

void LessTime() { ChangeTime(-kTimeStep); }
void MoreTime() { ChangeTime(kTimeStep); }

// The range is 0 to 255, where 0 means a game without a turn limit.
void ChangeTurns(int32_t step) {
    gMultiOptions.gameTurns = std::clamp(gMultiOptions.gameTurns + step, 0, 255);
    Redraw();
}

void FewerTurns() { ChangeTurns(-1); }
void MoreTurns() { ChangeTurns(1); }

// The distance from the first box of the group is the player: button 22 is 22 - 21 = 1, the
// imported-army rule of the second player.
void ToggleArmyRule() {
    const int16_t button = gHotSpotIx;
    if (button >= kNewCustom0 && button < kNewCustom0 + 4) {
        uint8_t& rule = gMultiOptions.allowCustomArmy[button - kNewCustom0];
        rule = rule ? 0 : 1;
    } else if (button >= kNewImported0 && button < kNewImported0 + 4) {
        uint8_t& rule = gMultiOptions.allowImportedArmy[button - kNewImported0];
        rule = rule ? 0 : 1;
    }
    UpdateNewGameButtons();
    Redraw();
}

void ToggleAllianceBox() {
    const int32_t box = gHotSpotIx - kNewAlly0;
    if (box < 0 || box >= 16) return;
    // The box number splits into the two players: box 6 is 6 / 4 = 1 and 6 % 4 = 2. ToggleAlliance
    // is called once for each direction so that both players' views of the pair are changed.
    ToggleAlliance(box / 4, box % 4);
    ToggleAlliance(box % 4, box / 4);
    UpdateNewGameButtons();
    Redraw();
}

void NewGameBack() {
    ShowTable(MultiplayerTable::kConnection);
    UpdateConnectionButtons();
}

// The sides are assigned and gMaxPlayers is set before the session is created. If the provider or
// the session fails, the function returns with the new-game table still up and the settings as
// entered.
void NewGameOk() {
    if (gSessionName[0] == '\0' || ListEntry(gSelectedScenario) == nullptr) return;
    AssignSides();
    if (!gTcpReady && !gIpxReady) {
        const uint8_t ready = GetServiceProvider(gUseTcp ? 0 : 1);
        (gUseTcp ? gTcpReady : gIpxReady) = ready;
        if (!ready) return;
    }
    gMaxPlayers = static_cast<uint8_t>(NumPlayers());
    if (!CreateNewSession()) return;
    // The choice is carried over PrepareNetworkGame, so the staging list opens with the scenario
    // picked on the new-game table still marked.
    const int16_t selected = gSelectedScenario;
    PrepareNetworkGame();
    gSelectedScenario = selected;
    ShowTable(MultiplayerTable::kStaging);
    UpdateStagingButtons();
}

// --- Staging table -----------------------------------------------------------------------

void PickStagingScenario() {
    if (FinishDrag()) return;
    if (!gIsHost) return;
    const int32_t entry = gHotSpotIx + gScenarioListTop;
    const FileListRecord* record = ListEntry(entry);
    if (record == nullptr || record->fileName == nullptr) return;
    gSelectedScenario = static_cast<int16_t>(entry);
    gPaneScroll = 0;
    Redraw();
    // The others are sent the file name, since the selected index is only a position in this
    // machine's own list.
    MessageSetScenario(record->fileName);
}

void StagingListUp() { ScrollScenarios(-1, 5); }
// Four rows are shown, and passing 5 makes the test look at the entry just below them. With 10
// scenarios the last move goes from top 5 to top 6, where entries 6 to 9 fill the rows.
void StagingListDown() { ScrollScenarios(1, 5); }

void EditChat() {
    if (FinishDrag()) return;
    if (!Enter(Field::kChat, gStagingButtons[kStageChat], 100, nullptr)) return;
    // An empty line is not sent, and without a slot there is no player to credit it to; the -1
    // must not reach the casts below, where it would turn into 255.
    if (gEditText[0] == '\0' || LocalSlot() < 0) return;
    // At most 99 characters go into a chat line.
    char text[100] = {};
    const size_t length = std::min(std::strlen(gEditText), sizeof text - 1);
    std::memcpy(text, gEditText, length);
    text[length] = '\0';
    MessageChat(text, static_cast<uint8_t>(LocalSlot()), GAME_MULTIPLAYER, DPID_ALLPLAYERS);
    // The message carries the line to the other machines; this call adds it to the sender's own
    // chat.
    AddChatLine(text, static_cast<uint8_t>(LocalSlot()));
}

// Host only: the rule is set here and sent to the others, so both calls are needed to keep the
// machines alike.
void ChooseRace(uint8_t on) {
    if (FinishDrag()) return;
    if (!gIsHost) return;
    SetRaceRestriction(on);
    MessageSetRaceRestriction(on);
    Redraw();
}

void ChooseRacesHeld() { ChooseRace(1); }
void ChooseAnyRace() { ChooseRace(0); }

void StagingBack() {
    if (FinishDrag()) return;
    FreeScenarioList();
    // The slot is read before the resets below and used after them.
    const int32_t local = LocalSlot();
    if (gIsHost) {
        PrepareNetworkGame();
        ShowTable(MultiplayerTable::kNewGame);
    } else {
        ShowTable(MultiplayerTable::kSessions);
    }
    if (local >= 0) {
        // Leaving is sent as a boot of one's own slot, followed here by the same QuitPlayer call
        // that BootPlayer makes for somebody else.
        MessageBootPlayer(static_cast<int16_t>(local));
        QuitPlayer(local, GAME_MULTIPLAYER);
    }
}

void OpenBanners() {
    if (FinishDrag()) return;
    const int32_t column = ColumnOf(gHotSpotIx);
    if (column < 0) return;
    sBannerColumn = column;
    ShowTable(MultiplayerTable::kBanner);
    // Refreshed: every banner free but those other players hold; the column's own marked.
    for (int16_t b = 0; b < 12; ++b) {
        EnableTableButton(gBannerButtons, b, /*on=*/1);
        SetChecked(gBannerButtons, b, /*on=*/false);
    }
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const uint8_t held = gPlayerEmblems[p];
        if (!gPlayers[p].active && !gMultiPlayerTable[p].used) continue;
        // Banners 3 to 14 belong to buttons 0 to 11. Any other value, such as the 255 of a column
        // without a banner, greys nothing.
        if (held >= 3 && held <= 14) EnableTableButton(gBannerButtons, static_cast<int16_t>(held - 3), /*on=*/0);
    }
    // The loop above also greyed the banner this column holds, so it is enabled again here. This
    // must stay after the loop.
    const uint8_t own = gPlayerEmblems[column];
    if (own >= 3 && own <= 14) {
        EnableTableButton(gBannerButtons, static_cast<int16_t>(own - 3), /*on=*/1);
        SetChecked(gBannerButtons, static_cast<int16_t>(own - 3), /*on=*/true);
    }
}

void EditOwnName() {
    if (FinishDrag()) return;
    const int32_t column = ColumnOf(gHotSpotIx);
    // A player can rename only the column of the own slot. The test for -1 matters, as a machine
    // without a slot also has -1 there and the two would compare equal.
    if (column < 0 || column != LocalSlot()) return;
    if (!Enter(Field::kStagingName, gStagingButtons[gHotSpotIx], kPlayerNameMax, nullptr)) return;
    if (gEditText[0] == '\0' || gEditAborted) return;
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", gEditText);
    // A copy, because the fields handed to SetMultiPlayerEntry come from the same row that the
    // call is asked to set.
    const MultiPlayerEntry entry = gMultiPlayerTable[column];
    SetMultiPlayerEntry(column, entry.playerID, gPlayerName, entry.army, entry.host, 0);
}

// The host alone sets these values. The clamped result is what is sent, so the other machines
// receive the final number and not the step.
void ChangePrestige(int32_t step) {
    if (FinishDrag()) return;
    const int32_t column = ColumnOf(gHotSpotIx);
    if (column < 0 || !gIsHost) return;
    gPrestigeMod[column] = std::clamp(gPrestigeMod[column] + step, kPrestigeMin, kPrestigeMax);
    Redraw();
    MessageSetPrestige(static_cast<uint8_t>(column), gPrestigeMod[column]);
}

void LessPrestige() { ChangePrestige(-kPrestigeStep); }
void MorePrestige() { ChangePrestige(kPrestigeStep); }

void OpenArmies() {
    if (FinishDrag()) return;
    const int32_t local = LocalSlot();
    // Only the local player's own column opens the table; the second test covers a machine without
    // a slot, where both sides of the comparison can be -1.
    if (ColumnOf(gHotSpotIx) != local || local < 0) return;
    ShowTable(MultiplayerTable::kArmy);
    const uint8_t army = gMultiPlayerTable[local].army;
    for (int16_t b = kArmyDefault; b <= kArmyCustom; ++b) SetChecked(gArmyButtons, b, army == b);
    // The imported and custom choices follow the rules set for this slot on the new-game table;
    // the default army is not restricted.
    EnableTableButton(gArmyButtons, kArmyImported, gMultiOptions.allowImportedArmy[local] ? 1 : 0);
    EnableTableButton(gArmyButtons, kArmyCustom, gMultiOptions.allowCustomArmy[local] ? 1 : 0);
}

void BootPlayer() {
    if (FinishDrag()) return;
    const int32_t column = ColumnOf(gHotSpotIx);
    // The host can remove any player but itself. Its own way out is the Back button, which goes
    // through StagingBack.
    if (column < 0 || !gIsHost || column == LocalSlot()) return;
    MessageBootPlayer(static_cast<int16_t>(column));
    QuitPlayer(column, GAME_MULTIPLAYER);
}

// While a column is dragged, a release over any control of the room ends the
// drag there (the controls' clicks see the drag and drop it instead).
void ArmDrop(bool on) {
    // The range includes the whole-screen record at index 50, so a release over empty floor is
    // caught as well, and stops before the end record.
    for (int16_t b = 0; b <= kStageStart + 1; ++b) {
        if (b >= kColHandle && b < kColHandle + 4) continue;  // the handles always drop on release
        gStagingButtons[b].onRelease = on ? ReleaseColumn : nullptr;
    }
}

// Starts a drag. UpdateStagingButtons gives the handles BTN_ON_PRESS, so this runs when the mouse
// goes down; gSwapSlot then holds the dragged column until the release, and -1 means no drag.
void PressColumn() {
    if (!gIsHost) return;
    gSwapSlot = static_cast<int16_t>(ColumnOf(gHotSpotIx));
    ArmDrop(/*on=*/true);
}

// The release always ends a drag; over a control of another column it swaps
// the two players.
void ReleaseColumn() {
    const int16_t from = gSwapSlot;
    // The drag is closed before anything else happens, so a second release or a click handled
    // later finds gSwapSlot at -1 and cannot drop the same column twice.
    gSwapSlot = -1;
    ArmDrop(/*on=*/false);
    const int32_t to = ColumnOf(gHotSpotIx);
    // Dragging handle 46 (column 1) onto button 39 (column 2) swaps players 1 and 2. A drop on a
    // control outside the columns gives -1 and one on the same column gives `from` again; both end
    // the drag without a swap.
    if (from < 0 || to < 0 || to == from) return;
    SwapMultiPlayer(from, to, 0);
}

// A click that ends a drag of a column is its drop, not a click.
bool FinishDrag() {
    // True tells the caller that the click has been used up and must do nothing more. Staging
    // click handlers call this before their own work, and a new one needs the same call or a drop
    // on it would also trigger it.
    if (gSwapSlot == -1) return false;
    ReleaseColumn();
    return true;
}

void StartGame() {
    if (FinishDrag()) return;
    if (!AllPlayersPresent()) return;
    const int32_t local = LocalSlot();
    if (local >= 0) {
        // Taken as a copy: sending can play a peer's message while it waits, and that message may
        // change the player table before the launch.
        const MultiPlayerEntry entry = gMultiPlayerTable[local];
        MessageSetPlayer(static_cast<uint8_t>(local), entry.playerID, entry.name, entry.army, entry.host);
    }
    LaunchMultiplayerGame();
}

// --- Army and banner tables --------------------------------------------------------------

void ChooseArmy() {
    // Changes only the check marks. The choice reaches the player's entry when ArmiesDone reads
    // them, so nothing is sent while the player is still trying the buttons.
    const int16_t choice = gHotSpotIx;
    if (choice < kArmyDefault || choice > kArmyCustom) return;
    for (int16_t b = kArmyDefault; b <= kArmyCustom; ++b) SetChecked(gArmyButtons, b, b == choice);
    Redraw();
}

void ArmiesDone() {
    const int32_t local = LocalSlot();
    // With no button checked the default army, 0, is used.
    uint8_t army = 0;
    for (int16_t b = kArmyDefault; b <= kArmyCustom; ++b) {
        if (gArmyButtons[b].flags & BTN_CHECKED) army = static_cast<uint8_t>(b);
    }
    if (local >= 0) {
        const MultiPlayerEntry entry = gMultiPlayerTable[local];
        SetMultiPlayerEntry(local, entry.playerID, entry.name, army, entry.host, 0);
    }
    // Imported and custom armies each need a further screen. EnterMultiplayerScreen recognises the
    // return from either mode and opens the staging table again.
    if (army == 1) {
        SetGameMode(GAME_CAREER, 1);
    } else if (army == 2) {
        SetGameMode(GAME_MANAGE, 1);
    } else {
        ShowTable(MultiplayerTable::kStaging);
        UpdateStagingButtons();
    }
}

void PickBanner() {
    const int16_t button = gHotSpotIx;
    if (button < 0 || button >= 12) return;
    gPlayerEmblems[sBannerColumn] = static_cast<uint8_t>(button + 3);
    // The staging button takes its picture from the record, so it is changed along with the
    // emblem. Button 5 is banner 8 and gives picture 168, the same sum that UpdateStagingButtons
    // makes.
    gStagingButtons[kColBanner + sBannerColumn].shape = static_cast<int16_t>(kFirstBannerShape + button + 3);
    for (int16_t b = 0; b < 12; ++b) SetChecked(gBannerButtons, b, b == button);
    Redraw();
}

void BannersDone() {
    ShowTable(MultiplayerTable::kStaging);
    UpdateStagingButtons();
}

}  // namespace

// --- The screen's routines ---------------------------------------------------------------

void ShowMultiplayerTable(MultiplayerTable table) {
    // The connection and new-game tables have their flags brought up to date here. For staging,
    // the caller has to run UpdateStagingButtons itself.
    ShowTable(table);
    if (table == MultiplayerTable::kConnection) UpdateConnectionButtons();
    if (table == MultiplayerTable::kNewGame) UpdateNewGameButtons();
}

void SetStartButtonEnabled(bool enabled) { EnableTableButton(gStagingButtons, kStageStart, enabled ? 1 : 0); }

// The flag stays in the record while another table is showing, so the current table is tested as
// well.
bool IsStagingStartEnabled() {
    return sTable == MultiplayerTable::kStaging && (gStagingButtons[kStageStart].flags & BTN_ENABLED) != 0;
}

// Puts everything back to a two-player game without time or turn limit, where both special armies
// are allowed and every player is hostile to all others but not to itself. OK is greyed until a
// name and a scenario have been chosen.
void ResetGameOptions() {
    gMultiOptions = MultiOptions{};
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        gMultiOptions.allowCustomArmy[p] = 1;
        gMultiOptions.allowImportedArmy[p] = 1;
        for (int32_t q = 0; q < kMaxPlayers; ++q) gMultiOptions.hostile[p][q] = p == q ? 0 : 1;
    }
    gMultiOptions.numPlayers = 2;
    gTurnTimeLimit = 0;
    EnableTableButton(gNewGameButtons, kNewOk, 0);
}

// Derives the state of the room's buttons from the host flag, the local slot, the number of
// players and the race rule. It can be called at any time after one of these changes, since it
// does not depend on the flags left by an earlier call.
void UpdateStagingButtons() {
    ButtonRecord* t = gStagingButtons;
    SetChecked(t, kStageRacesHeld, gRaceRestriction != 0);
    SetChecked(t, kStageAnyRace, gRaceRestriction == 0);
    const uint8_t host = gIsHost ? 1 : 0;
    for (int16_t row = 0; row < kStageRows; ++row) {
        EnableTableButton(t, row, host);
        if (host) {
            // Guests see the same list but cannot pick from it, so their rows also lose the hover
            // effect.
            t[row].flags &= static_cast<uint16_t>(~BTN_NO_HOVER);
        } else {
            t[row].flags |= BTN_NO_HOVER;
        }
    }
    EnableTableButton(t, kStageRacesHeld, host);
    EnableTableButton(t, kStageAnyRace, host);
    EnableTableButton(t, kStageStart, AllPlayersPresent() ? 1 : 0);
    const int32_t local = LocalSlot();
    const int32_t players = NumPlayers();
    for (int32_t c = 0; c < kMaxPlayers; ++c) {
        // Gives the button of one kind in column c: kColArmy with c = 2 is 39.
        const auto at = [c](int16_t kind) { return static_cast<int16_t>(kind + c); };
        const uint8_t shown = c < players ? 1 : 0;
        EnableTableButton(t, at(kColArmy), c == local ? 1 : 0);
        ShowTableButton(t, at(kColArmy), c == local ? 1 : 0);
        // 255 marks a column without a banner yet; it gets banner c + 3, so the four columns start
        // with 3, 4, 5 and 6. This must come before the picture is worked out from the emblem.
        if (gPlayerEmblems[c] == 255) gPlayerEmblems[c] = static_cast<uint8_t>(c + 3);
        t[at(kColBanner)].shape = static_cast<int16_t>(kFirstBannerShape + gPlayerEmblems[c]);
        EnableTableButton(t, at(kColBanner), shown);
        ShowTableButton(t, at(kColBanner), shown);
        // Boot buttons are first hidden in all columns and then shown by the last loop where the
        // host may use them. That clears the ones left over from a larger player count or an
        // earlier role.
        EnableTableButton(t, at(kColBoot), 0);
        ShowTableButton(t, at(kColBoot), 0);
        const uint8_t hosting = host && c < players ? 1 : 0;
        for (int16_t kind : {kColLess, kColMore}) {
            EnableTableButton(t, at(kind), hosting);
            ShowTableButton(t, at(kind), hosting);
        }
        EnableTableButton(t, at(kColPrestige), shown);
        EnableTableButton(t, at(kColPing), shown);
        EnableTableButton(t, at(kColHandle), hosting);
        // The handle has to react when the mouse goes down for a drag to begin. Its release
        // routine is set here for good, which is why ArmDrop passes over the handles.
        t[at(kColHandle)].flags |= BTN_ON_PRESS;
        t[at(kColHandle)].onRelease = ReleaseColumn;
        EnableTableButton(t, at(kColName), c == local ? 1 : 0);
    }
    if (host) {
        for (int32_t c = 0; c < players; ++c) {
            if (c == local) continue;
            EnableTableButton(t, static_cast<int16_t>(kColBoot + c), 1);
            ShowTableButton(t, static_cast<int16_t>(kColBoot + c), 1);
        }
    }
}

void DrawChatLines(int32_t area) {
    // Chat can change while another table or mode is showing. Without this test the lines would be
    // painted over that screen, as the routine draws straight to the back surface.
    if (area != kChatArea || gGameMode != GAME_MULTIPLAYER || sTable != MultiplayerTable::kStaging) return;
    SurfaceRect box = kChatBox;
    box.surface = gBackSurface;
    Repaint(box.left, box.top, box.right, box.bottom);
    int32_t y = box.top;
    for (int16_t i = gChatOffset; i < gChatIx && i < gChatOffset + kChatLinesShown && i < kChatLines; ++i) {
        const ChatLine& line = gChatLines[i];
        SurfaceRect row = {box.left, y, box.right, box.bottom, gBackSurface};
        // The mask keeps the colour index between 0 and 3, whatever value was stored with the
        // line.
        SelectTextColor(kPlayerTextColours[line.value & 3]);
        const int16_t lines = PrintWrapped(0, line.text, &row, 0);
        SelectTextColor(0);
        if (lines <= 0) break;
        // PrintWrapped tells how many lines the text took, at 16 pixels each: a message of two
        // lines at y = 109 puts the next one at 141. The loop ends when nothing could be printed
        // or the box is full.
        y += 16 * lines;
        if (y >= box.bottom) break;
    }
    AddDirtyRect(box.left, box.top, box.right, box.bottom);
}

void PollSessionList() {
    if (sTable != MultiplayerTable::kSessions || gGameMode != GAME_MULTIPLAYER) return;
    const DWORD now = plat::timeGetTime();
    // The unsigned subtraction stays right when the millisecond clock wraps to 0: from 0xFFFFFF00
    // to 0x2710 it gives 10256, and the search is due.
    if (now - sLastPoll <= kPollEveryMs) return;
    sLastPoll = now;
    const int16_t before = gSessionListCount;
    EnumSessionList();
    if (gSessionListCount != before) ForceRedraw(1);
}

void EnterMultiplayerScreen() {
    const int32_t prev = gPrevGameMode;
    // These modes only interrupt the set-up, so the session, the chat and the choices must survive
    // the return from them. Coming from any other mode starts the set-up afresh.
    const bool overlay = prev == GAME_WAIT || prev == GAME_MESSAGE_BOX || prev == GAME_TEXT_INPUT ||
                         prev == GAME_NOTICE || prev == GAME_CAREER || prev == GAME_MANAGE;
    if (!overlay) {
        // A session left open by an earlier game has no place in a new set-up.
        if (gDirectPlay != nullptr) LeaveSession();
        // Follows the LeaveSession call, which needs the connection still in place.
        CommRelease();
        FreeConnectionList();
        gChosenSession[0] = '\0';
        std::memset(gChatLines, 0, sizeof gChatLines);
        gChatIx = 0;
        gChatOffset = 0;
        gSelectedScenario = -1;
        gSessionListTop = 0;
        gScenarioListTop = 0;
        std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
        gUseTcp = 0;
        gTcpReady = 0;
        gIpxReady = 0;
        gIsHost = 0;
        gMaxPlayers = 2;
        sTable = MultiplayerTable::kConnection;
        UpdateConnectionButtons();
        EnableTableButton(gConnectionButtons, kAddressField, 0);
        // Next is greyed even if a name is left from an earlier visit. The first choice or name
        // entry runs UpdateConnectionButtons, which enables it when there is a name.
        EnableTableButton(gConnectionButtons, kConnNext, 0);
    } else if (prev == GAME_CAREER || prev == GAME_MANAGE) {
        // The player left from the army table through ArmiesDone. The army is already stored by
        // then, so the way back leads to the staging room.
        sTable = MultiplayerTable::kStaging;
        UpdateStagingButtons();
    }
    // Needed on every path: after a message box or a wait sTable is unchanged, but the buttons in
    // use must again be those of this screen.
    SetButtonTable(Current());
    Redraw();
    DrawMultiplayerScreen();
}

void DrawMultiplayerScreen() {
    // Paints only after Redraw has asked for it. The order goes from back to front: background
    // art, banner panel, buttons, screen texts, then the labels of text-only buttons.
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gScreenArtShapes, ArtFrame(), 0, 0);
        if (sTable == MultiplayerTable::kBanner) {
            DrawShape(&gScreenTarget, &gScreenArtShapes, kArtBannerPanel, kBannerPanelX, kBannerPanelY);
        }
        gPanelDirty = 0;
        DrawButtonTable(Current());
        DrawScreenTexts();
        // Buttons without a picture get their labels after the screen texts, so that their text
        // lies on top. Those with a picture are left out of this pass.
        for (int16_t b = 0; b < gHotSpotCount; ++b) {
            const ButtonRecord& record = Current()[b];
            if ((record.flags & BTN_POST_DRAW) && !(record.flags & BTN_PICTURE)) DrawLabel(b);
        }
    }
}
