// The career screen (mode 13): the army files of save\armies with the name
// of the player who saved each and the glory that army cost; a chosen army
// opens on the management screen, and the player's own units come back
// afterwards from a copy.
#include "screens/career_screen.h"

#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "net/save_load_screen.h"
#include "platform/files.h"
#include "screens/army_file.h"
#include "screens/screen_state.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>
#include <iterator>

HeroRecord* gHeroList = nullptr;
int16_t gHeroCount = 0;
int16_t gCareerFirstRow = 0;
uint8_t gCareerSelected = kNoCareerRow;
int16_t gCareerReturnMode = -1;
UnitRecord* gCareerBackup = nullptr;

namespace {

constexpr int16_t kRows = 5;
// These are indexes into gCareerButtons. They follow directly on rows 0 to 4, so moving a table
// entry means changing them too.
constexpr int16_t kScrollUp = 5;
constexpr int16_t kScrollDown = 6;
constexpr int16_t kLeave = 7;
constexpr int16_t kOpen = 8;
constexpr size_t kBackupSize = sizeof(UnitRecord) * kUnitsPerPlayer;

int32_t LocalPlayer() {
    // An unset player (-1) is settled as player 0 in the global itself; another value out of range
    // gives 0 here and leaves the global as it is.
    if (gWhichPlayerAmI == -1) gWhichPlayerAmI = 0;
    return gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers ? gWhichPlayerAmI : 0;
}

// The file name of a list position, null past the list.
const char* FileNameAt(int32_t position) {
    // gHeroCount is part of the limit, so after FreeHeroList each position counts as empty even
    // though gSaveFileList may still hold names. The other functions use a null from here as the
    // test for an empty row.
    if (position < 0 || position >= gHeroCount || position >= kSaveFileListSize) return nullptr;
    return gSaveFileList[position].name;
}

void FreeBackup() {
    MemFree(gCareerBackup);
    // The null is a signal as well: InitCareerScreen and KeepCareerArmy take a non-null pointer to
    // mean that an army file is open in place of the player's units.
    gCareerBackup = nullptr;
}

void SelectCareerRowButton() { SelectCareerRow(); }

// Clears the look of a choice, not the choice: gCareerSelected is left to the caller.
void Unselect() {
    for (int16_t r = 0; r < kRows; ++r) gCareerButtons[r].flags &= static_cast<uint16_t>(~BTN_CHECKED);
    EnableTableButton(gCareerButtons, kOpen, 0);
}

// Moves the window over the list and drops the choice, since the check mark belongs to a button
// and would otherwise stay on a row that now shows another file. The callers test the list's ends
// beforehand; there is no range check here.
void Scroll(int16_t step) {
    gCareerSelected = kNoCareerRow;
    gCareerFirstRow = static_cast<int16_t>(gCareerFirstRow + step);
    Unselect();
    gPanelDirty = 1;
    gScreenDirty = 1;
    DrawCareerList();
}

// No picture of its own: the pre-draw restores the ground and the post-draw
// prints the entry.
constexpr uint16_t kRow = BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;
// Rows, unlike these buttons, start without BTN_ENABLED; DrawCareerList sets it for the rows that
// have a file.
constexpr uint16_t kPictured = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;

// Rows lie 37 pixels apart and are 25 high: row 2 runs from 180 + 74 = 254 to 279. The two -1
// values stand where the other buttons have their picture numbers.
#define CAREER_ROW(r)                                                                                    \
    {                                                                                                    \
        kRow, 169, 180 + 37 * (r), 433, 205 + 37 * (r), -1, -1, 0, CareerButtonPreDraw, DrawCareerEntry, \
            SelectCareerRowButton, nullptr, ShowButtonHelp, nullptr                                      \
    }

}  // namespace

// The order is fixed by kRows and the index constants above, and SelectCareerRow uses the index of
// a row button as its row number. The greyed entry before the end mark covers the whole 800 by 600
// screen and has just the help callback.
ButtonRecord gCareerButtons[] = {
    CAREER_ROW(0),
    CAREER_ROW(1),
    CAREER_ROW(2),
    CAREER_ROW(3),
    CAREER_ROW(4),
    {kPictured, 600, 248, 624, 268, 341, 24, 0, CareerButtonPreDraw, nullptr, CareerScrollUp, nullptr, ShowButtonHelp,
     nullptr},
    {kPictured, 600, 277, 624, 297, 335, 25, 0, CareerButtonPreDraw, nullptr, CareerScrollDown, nullptr, ShowButtonHelp,
     nullptr},
    {kPictured, 339, 453, 392, 482, 248, 26, 0, CareerButtonPreDraw, nullptr, LeaveCareerScreen, nullptr,
     ShowButtonHelp, nullptr},
    {BTN_GREYED | BTN_PICTURE | BTN_PRE_DRAW, 399, 453, 452, 482, 249, 253, 0, CareerButtonPreDraw, nullptr,
     EditCareerArmy, nullptr, ShowButtonHelp, nullptr},
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The variable exists to have the call made while the program's globals are initialised; its value
// is not used here.
const bool kCareerButtonsRemembered = RememberTableStart(gCareerButtons, std::size(gCareerButtons));
}  // namespace

void ResetCareerGlobals() {
    FreeHeroList();
    FreeBackup();
    gCareerFirstRow = 0;
    gCareerSelected = kNoCareerRow;
    gCareerReturnMode = -1;
}

// Reads gSaveFileList, so BuildSaveFileList must have run first. A file that cannot be read keeps
// its place in the list, because gHeroList and gSaveFileList are indexed by the same position.
void LoadHeroList() {
    int16_t count = 0;
    while (count < kSaveFileListSize && gSaveFileList[count].name != nullptr) ++count;
    // Must come before gHeroCount is set: FreeHeroList uses the old count to release the units of
    // the old list.
    FreeHeroList();
    gHeroCount = count;
    if (count == 0) return;
    gHeroList = static_cast<HeroRecord*>(MEM_CALLOC(static_cast<uint32_t>(count), sizeof(HeroRecord)));
    if (gHeroList == nullptr) {
        gHeroCount = 0;
        return;
    }
    for (int16_t i = 0; i < count; ++i) {
        HeroRecord& hero = gHeroList[i];
        const char* name = gSaveFileList[i].name;
        char path[kPathMax];
        MakeArmyPath(name, path);
        FILE* file = OpenFileRW(path);
        ArmyFileHeader header{};
        if (file == nullptr || std::fread(&header, sizeof header, 1, file) != 1) {
            DebugLog(kLogErrors, "error loading hero info for file %s\n", name);
            if (file != nullptr) std::fclose(file);
            // The record stays zeroed by the allocation, and DrawCareerEntry prints the file name
            // where the player name is empty.
            continue;
        }
        hero.gloryUsed = header.gloryUsed;
        std::memcpy(hero.playerName, header.playerName, sizeof hero.playerName);
        hero.playerName[sizeof hero.playerName - 1] = '\0';
        // The count comes from the file and sizes the allocation and read below, so it is limited
        // to what one player can own. Name and glory are already copied by then and still show in
        // the row; count stays 0 and units null.
        if (header.count > kUnitsPerPlayer) {
            DebugLog(kLogErrors, "error loading hero info for file %s\n", name);
            std::fclose(file);
            continue;
        }
        hero.count = header.count;
        if (hero.count > 0) {
            hero.units = static_cast<UnitRecord*>(MEM_CALLOC(hero.count, sizeof(UnitRecord)));
            if (hero.units == nullptr || std::fread(hero.units, sizeof(UnitRecord), hero.count, file) != hero.count) {
                DebugLog(kLogErrors, "error loading hero info for file %s\n", name);
                MemFree(hero.units);
                hero.units = nullptr;
            }
        }
        std::fclose(file);
    }
}

void FreeHeroList() {
    if (gHeroList != nullptr) {
        for (int16_t i = 0; i < gHeroCount; ++i) MemFree(gHeroList[i].units);
        MemFree(gHeroList);
    }
    gHeroList = nullptr;
    gHeroCount = 0;
}

// Runs on first entry and again on return from the management screen or a box shown over this one;
// the previous mode tells these apart. Just an entry from elsewhere sets the mode to go back to,
// so neither the management screen nor a box becomes the exit of this screen.
void InitCareerScreen() {
    const int32_t prev = gPrevGameMode;
    const bool overlay =
        prev == GAME_WAIT || prev == GAME_MESSAGE_BOX || prev == GAME_TEXT_INPUT || prev == GAME_NOTICE;
    if (prev != GAME_MANAGE && !overlay) {
        gCareerReturnMode = static_cast<int16_t>(prev);
    } else if (prev == GAME_MANAGE && gCareerBackup != nullptr) {
        const int32_t me = LocalPlayer();
        // The units in memory may be those of the opened army file, so they are wiped before the
        // player's own come back. Freeing the copy keeps a later entry from restoring it again.
        WipePlayerUnits(me);
        RestoreUnitsFromBackup(me, gCareerBackup);
        FreeBackup();
    }
    // The list of the army files, without the save screen's new-file line.
    gSaveLoadSaving = 0;
    BuildSaveFileList(6, 1);
    LoadHeroList();
    gCareerSelected = kNoCareerRow;
    // The list was just rebuilt and may be shorter than the kept scroll position.
    if (gCareerFirstRow >= gHeroCount) gCareerFirstRow = 0;
    SetButtonTable(gCareerButtons);
    Unselect();
    EnableTableButton(gCareerButtons, kLeave, 1);
    ForceRedraw(0);
}

void DrawCareerScreen() {
    if (!gPanelDirty) return;
    DrawShape(&gScreenTarget, &gCareerShapes, 0, 0, 0);
    DrawButtonTable(gCareerButtons);
    DrawCareerList();
    gPanelDirty = 0;
}

void DrawCareerList() {
    // Guards against re-entry: a call that comes in while the buttons are being drawn returns at
    // once.
    static bool drawing = false;
    if (drawing) return;
    drawing = true;
    for (int16_t r = 0; r < kRows; ++r) {
        const bool filled = FileNameAt(gCareerFirstRow + r) != nullptr;
        ButtonRecord& b = gCareerButtons[r];
        if (filled) {
            b.flags |= BTN_ENABLED;
        } else {
            b.flags &= static_cast<uint16_t>(~BTN_ENABLED);
        }
    }
    EnableTableButton(gCareerButtons, kScrollUp, gCareerFirstRow > 0 ? 1 : 0);
    // Down is enabled while a file lies just below the window. With 7 files it works at first rows
    // 0 and 1; at 2, position 7 is past the list and the button goes grey.
    EnableTableButton(gCareerButtons, kScrollDown, FileNameAt(gCareerFirstRow + kRows) != nullptr ? 1 : 0);
    // The rows are printed by the button drawing, through DrawCareerEntry as their post-draw, so
    // this is done just while the career table is the active one.
    if (gHotSpotList == gCareerButtons) DrawCurrentButtons();
    drawing = false;
}

void DrawCareerEntry(int16_t row) {
    if (row < 0 || row >= kRows) return;
    const int32_t position = gCareerFirstRow + row;
    const char* file = FileNameAt(position);
    // A non-null name also proves that position is below gHeroCount, which makes the index into
    // gHeroList valid.
    if (file == nullptr || gHeroList == nullptr) return;
    const HeroRecord& hero = gHeroList[position];
    const int32_t top = 182 + 37 * row;
    // The chosen file's row is lit, so that it reads as chosen at a glance.
    if (position == gCareerSelected) DrawShape(&gScreenTarget, &gCareerShapes, 1, 169, 180 + 37 * row);
    SelectTextColor(position == gCareerSelected ? 8 : 0);
    PrintAt(174, top, &gScreenTarget, "%s", hero.playerName[0] != '\0' ? hero.playerName : file);
    PrintRightAligned(169, top, 428, top + 23, &gScreenTarget, "Glory: %d", static_cast<int32_t>(hero.gloryUsed));
    // The colour selection outlasts this call, so the chosen row's colour 8 would otherwise carry
    // over to later text.
    SelectTextColor(0);
}

void CareerButtonPreDraw(int16_t button) {
    if (button < 0 || button >= static_cast<int16_t>(std::size(gCareerButtons)) - 1) return;
    const ButtonRecord& b = gCareerButtons[button];
    // The target is the button with a small margin, and the background picture is shifted back by
    // the target's origin so that it lines up with the screen. Row 0 starts at 169, 180, so the
    // target starts at 164, 175 and the picture is drawn at -164, -175.
    SurfaceRect target = {b.left - 5, b.top - 5, b.right + 6, b.bottom + 6, gBackSurface};
    DrawShape(&target, &gCareerShapes, 0, -target.left, -target.top);
}

void SelectCareerRow() {
    const int16_t button = gHotSpotIx;
    Unselect();
    if (button >= 0 && button < kRows && FileNameAt(gCareerFirstRow + button) != nullptr) {
        // The choice is kept as a list position, not a row: button 2 with first row 3 selects
        // position 5.
        gCareerSelected = static_cast<uint8_t>(gCareerFirstRow + button);
        gCareerButtons[button].flags |= BTN_CHECKED;
        EnableTableButton(gCareerButtons, kOpen, 1);
    }
    gPanelDirty = 1;
    gScreenDirty = 1;
}

void CareerScrollUp() {
    if (gCareerFirstRow > 0) Scroll(-1);
}

void CareerScrollDown() {
    if (FileNameAt(gCareerFirstRow + kRows) != nullptr) Scroll(1);
}

void EditCareerArmy() {
    const char* name = gCareerSelected != kNoCareerRow ? FileNameAt(gCareerSelected) : nullptr;
    if (name == nullptr) return;
    FreeBackup();
    gCareerBackup = static_cast<UnitRecord*>(MEM_CALLOC(kUnitsPerPlayer, sizeof(UnitRecord)));
    if (gCareerBackup == nullptr) return;
    const int32_t me = LocalPlayer();
    // The copy must be made before LoadArmyFile, which puts the file's army in place of the
    // player's. If the allocation failed, the function has already returned with the units
    // untouched.
    std::memcpy(gCareerBackup, gUnits[me], kBackupSize);
    char path[kPathMax];
    MakeArmyPath(name, path);
    LoadArmyFile(path);
    // The list is not needed while the management screen is up; InitCareerScreen builds it again
    // on return.
    FreeHeroList();
    SetGameMode(GAME_MANAGE, 1);
}

void KeepCareerArmy() {
    // Without a copy the management screen was not opened from here, and there is nothing to
    // update.
    if (gCareerBackup == nullptr) return;
    std::memcpy(gCareerBackup, gUnits[LocalPlayer()], kBackupSize);
}

void LeaveCareerScreen() {
    FreeHeroList();
    FreeBackup();
    // The mode is read before it is reset to -1; when none was recorded, the war room is the way
    // out.
    const int32_t back = gCareerReturnMode >= 0 ? static_cast<int32_t>(gCareerReturnMode) : int32_t{GAME_WAR_ROOM};
    gCareerReturnMode = -1;
    SetGameMode(back, 1);
}

uint8_t SaveArmyToListEntry(int16_t row) {
    // row counts from the top of the visible window, so the file it means depends on the scroll
    // position.
    const char* name = row >= 0 && row < kRows ? FileNameAt(gCareerFirstRow + row) : nullptr;
    if (name == nullptr) return 0;
    char path[kPathMax];
    MakeArmyPath(name, path);
    return SaveArmyFile(path);
}

uint8_t LoadArmyFromListEntry(int16_t row) {
    const char* name = row >= 0 && row < kRows ? FileNameAt(gCareerFirstRow + row) : nullptr;
    if (name == nullptr) return 0;
    char path[kPathMax];
    MakeArmyPath(name, path);
    return LoadArmyFile(path);
}
