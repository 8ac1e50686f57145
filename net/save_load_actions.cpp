// What the save and load panel does with the chosen file: the new name and
// the description asked, games saved and loaded through the saved-game
// file (a network save made by every player at once), armies through the
// army file and scenarios through the scenario writer, and the modal uses
// of the panel by army management and the scenario editor.
#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/save_load_screen.h"
#include "net/saved_game.h"
#include "net/senders.h"
#include "net/session.h"
#include "net/validate.h"
#include "screens/army_file.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/turns.h"

#include <cstdio>
#include <cstring>

void RunSaveLoadAction();

namespace {

constexpr int32_t kPanelLeft = 194;
constexpr int32_t kPanelTop = 81;
constexpr int16_t kDescriptionBox = 7;
constexpr int32_t kNameLength = 20;
constexpr int32_t kDescriptionLength = 180;
constexpr int32_t kSavedText = 92;

// Keeps the new-name entry from being started while one runs.
bool gAskingName = false;

const char* Gui(int32_t index) { return gGuiText[index] != nullptr ? gGuiText[index] : ""; }

void RestorePanel(const ButtonRecord& b) {
    SurfaceRect target = {b.left, b.top, b.right + 1, b.bottom + 1, gBackSurface};
    DrawShape(&target, &gLoadSaveShapes, 0, kPanelLeft - b.left, kPanelTop - b.top);
}

// The picked line while its new name is typed.
void DrawNameEntry(const char* text) {
    const int16_t line = static_cast<int16_t>(gSaveListSelected - gSaveListTop);
    if (line < 0 || line >= kSaveListLines) return;
    const ButtonRecord& b = gSaveLoadButtons[line];
    RestorePanel(b);
    SurfaceRect target = {b.left + 10, b.top, b.right, b.bottom + 1, gBackSurface};
    SelectTextColor(15);
    PrintBlinking(&target, "%s", text);
    SelectTextColor(0);
}

void DrawDescriptionEntry(const char* text) {
    const ButtonRecord& b = gSaveLoadButtons[kDescriptionBox];
    RestorePanel(b);
    SurfaceRect target = {b.left + 6, b.top + 4, b.right - 6, b.bottom, gBackSurface};
    SelectTextColor(12);
    PrintWrappedBlinking(0, text, &target);
    SelectTextColor(0);
}

// Replaces the picked new-file line's name by a typed one with the kind's
// extension; false when the player gave none (Esc or an empty name).
bool AskNewName(DirFileEntry* entry) {
    if (gAskingName) return false;
    gAskingName = true;
    char initial[kPathMax];
    std::snprintf(initial, sizeof initial, "%s", entry->name != nullptr ? entry->name : "");
    StripExtension(initial);
    // The new-file line's own label is no name to start from.
    if (entry->flag) initial[0] = '\0';
    const bool typed = InputText(kNameLength, 1, initial, DrawNameEntry);
    gAskingName = false;
    ReplayPendingClick();
    if (!typed || gEditAborted) return false;
    char name[kPathMax];
    std::snprintf(name, sizeof name, "%s", gEditText);
    StripExtension(name);
    if (name[0] == '\0') {
        // Nothing is saved under the new-file line's label.
        gSaveDescription[0] = '\0';
        return false;
    }
    std::strncat(name, SaveKindExtension(gSaveKind), sizeof name - std::strlen(name) - 1);
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(length) + 1, 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, name, length + 1);
    MemFree(entry->name);
    entry->name = copy;
    return true;
}

// The folder of the files this screen works on.
const char* TargetFolder() {
    if (gSaveLoadTarget == kSaveTargetArmy) return gArmyDir;
    if (gSaveLoadTarget == kSaveTargetScenario || gScenarioEditing) return gUserScenarioDir;
    return gSaveDir;
}

// The path of a chosen name in the target's folder; false for a name that
// is no plain file name of that folder.
bool ChosenPath(const char* name, char* path) {
    path[0] = '\0';
    if (!IsPlainFileName(name, kPathMax - 16, nullptr)) return false;
    MakePathInDir(name, TargetFolder(), path);
    return path[0] != '\0';
}

// The players still saving a network game: each human peer that is still
// in the game and has not answered.
bool PeersStillSaving() {
    if (!gNetworkGame) return false;
    for (int p = 0; p < 4; ++p) {
        if (!gPlayerSaved[p] && gPlayers[p].active && !gPlayers[p].computer) return true;
    }
    return false;
}

// The scenario being edited, written under the chosen name with its
// description file.
bool SaveEditedScenario(const char* name, const char* path) {
    char base[sizeof gScenario.descriptionName];
    std::snprintf(base, sizeof base, "%s", name);
    StripExtension(base);
    std::memcpy(gScenario.descriptionName, base, sizeof base);
    return SaveScenarioFile(path, 1);
}

void ShowSaved(const char* name, bool saved) {
    if (saved) {
        ShowMessageBox(0, 12, "%s %s", name, Gui(kSavedText));
    } else {
        ShowNoticeBox(0, 12, "%s could not be saved.", name);
    }
}

// The modal uses: the panel in `mode` until an action completes or Cancel,
// then the caller's screen and table as they were.
bool RunModalPanel(int16_t target, int16_t title, int32_t mode) {
    if (!CanRunModalLoop()) return false;
    const int32_t callerMode = gGameMode;
    const int32_t callerPrev = gPrevGameMode;
    ButtonRecord* callerTable = gHotSpotList;
    gSaveLoadTarget = target;
    gSaveLoadTitle = title;
    gFileActionDone = 0;
    gFileCancelled = 0;
    SetGameMode(mode, 1);
    ModalLoop loop;
    loop.running = [] { return !gFileActionDone; };
    loop.drainNetwork = true;
    loop.output = ModalOutput::kRedrawOrPage;
    const ModalEnd end = RunModalLoop(loop);
    FreeSaveFileList();
    gSaveLoadTarget = kSaveTargetGames;
    gGameMode = callerMode;
    gPrevGameMode = callerPrev;
    if (callerTable != nullptr) SetButtonTable(callerTable);
    gScreenDirty = 1;
    gPanelDirty = 1;
    ForceRedraw(1);
    return !end.quit && !gFileCancelled;
}

}  // namespace

void RunSaveLoadAction() {
    if (gSaveListSelected < 0 || gSaveListSelected >= gSaveListCount) return;
    DirFileEntry* entry = &gSaveFileList[gSaveListSelected];
    if (gSaveLoadSaving && entry->flag && !AskNewName(entry)) {
        gPanelDirty = 1;
        ForceRedraw(1);
        return;
    }
    // The entry may go with the list: the action works on a copy of its name.
    char name[kPathMax];
    std::snprintf(name, sizeof name, "%s", entry->name != nullptr ? entry->name : "");
    if (gSaveLoadSaving) {
        SaveGameNamed(name);
    } else {
        LoadGameNamed(name);
    }
}

bool AskSaveDescription() {
    if (!gSaveLoadSaving || gSaveListSelected < 0 || gSaveListSelected >= gSaveListCount) return true;
    const DirFileEntry& entry = gSaveFileList[gSaveListSelected];
    const char* initial = !entry.flag && entry.description != nullptr ? entry.description : "";
    const bool typed = InputText(kDescriptionLength, 0, initial, DrawDescriptionEntry);
    ReplayPendingClick();
    if (!typed || gEditAborted) return false;
    const size_t length = strnlen(gEditText, sizeof gSaveDescription - 1);
    std::memcpy(gSaveDescription, gEditText, length);
    gSaveDescription[length] = '\0';
    return true;
}

void ClearPlayerSaves() {
    for (uint8_t& saved : gPlayerSaved) saved = 1;
    if (!gNetworkGame) return;
    for (int p = 0; p < 4; ++p) {
        if (gPlayers[p].active && !gPlayers[p].computer) gPlayerSaved[p] = 0;
    }
    if (gWhichPlayerAmI >= 0 && gWhichPlayerAmI < 4) gPlayerSaved[gWhichPlayerAmI] = 1;
}

bool LoadGameNamed(const char* name) {
    char path[kPathMax];
    const bool onPanel = gGameMode == GAME_SAVE || gGameMode == GAME_LOAD || gGameMode == GAME_EDITOR_SAVE;
    if (!ChosenPath(name, path)) {
        if (onPanel) ShowNoticeBox(0, 12, "%s cannot be loaded: it is no file of this folder.", name ? name : "");
        return false;
    }
    if (gSaveLoadTarget == kSaveTargetArmy) {
        if (!LoadArmyFile(path)) {
            ShowNoticeBox(0, 12, "%s cannot be loaded: the army file is damaged.", name);
            return false;
        }
        FreeSaveFileList();
        gFileActionDone = 1;
        return true;
    }
    if (gSaveLoadTarget == kSaveTargetScenario || gScenarioEditing) {
        // The scenario editor's files are scenarios, read by the scenario
        // loader, never saved games.
        if (!LoadScenario(path, 0, 1, 0, 0)) {
            ShowNoticeBox(0, 12, "%s cannot be loaded: the scenario file is damaged.", name);
            return false;
        }
        FreeSaveFileList();
        gFileActionDone = 1;
        if (gSaveLoadTarget == kSaveTargetGames) SetGameMode(GAME_HEX_EDIT, 1);
        return true;
    }
    if (!LoadGameFromFile(path, gSaveKind == 3 ? 1 : 0)) {
        if (onPanel) ShowNoticeBox(0, 12, "%s cannot be loaded: %s.", name, LastLoadRefusal());
        return false;
    }
    FreeSaveFileList();
    if (gSaveEmail) return true;
    RedrawMap(0, 1);
    gScreenDirty = 1;
    gPanelDirty = 1;
    SetGameMode(GAME_MAIN, 1);
    return true;
}

void SaveGameNamed(const char* name) {
    char path[kPathMax];
    if (!ChosenPath(name, path)) {
        ShowSaved(name != nullptr ? name : "", /*saved=*/false);
        return;
    }
    if (gSaveLoadTarget == kSaveTargetArmy) {
        const bool saved = SaveArmyFile(path) != 0;
        gFileActionDone = 1;
        ShowSaved(name, saved);
        FreeSaveFileList();
        return;
    }
    if (gSaveLoadTarget == kSaveTargetScenario || gScenarioEditing) {
        const bool saved = SaveEditedScenario(name, path);
        gFileActionDone = 1;
        if (!saved) ShowSaved(name, /*saved=*/false);
        FreeSaveFileList();
        if (gSaveLoadTarget == kSaveTargetGames) SetGameMode(GAME_HEX_EDIT, 1);
        return;
    }
    if (!AskSaveDescription()) {
        gPanelDirty = 1;
        ForceRedraw(1);
        return;
    }
    ClearPlayerSaves();
    if (gNetworkGame) {
        MessageSaveGameDesc(gSaveDescription);
        MessageSaveGame(name);
    }
    // The file is replaced only once the new one is whole, so a failed save
    // keeps the previous game of that name.
    const bool saved = SaveGameToFile(path, gSaveKind == 1 ? 1 : 0, gSaveKind == 3 ? 1 : 0);
    if (PeersStillSaving() && CanRunModalLoop()) {
        ModalLoop loop;
        loop.running = PeersStillSaving;
        loop.drainNetwork = true;
        loop.output = ModalOutput::kRedrawOrPage;
        RunModalLoop(loop);
    }
    gFileActionDone = 1;
    ShowSaved(name, saved);
    FreeSaveFileList();
    SetGameMode(gSaveLoadReturnMode, 1);
}

void EnterLoadGameScreen() {
    gSaveLoadTarget = kSaveTargetGames;
    gSaveLoadTitle = 11;
    SetGameMode(GAME_LOAD, 1);
}

void EnterSaveGameScreen() {
    gSaveLoadTarget = kSaveTargetGames;
    gSaveLoadTitle = 12;
    SetGameMode(GAME_SAVE, 1);
}

void SaveArmyModal() { RunModalPanel(kSaveTargetArmy, 30, GAME_SAVE); }
void LoadArmyModal() { RunModalPanel(kSaveTargetArmy, 29, GAME_LOAD); }
bool SaveScenarioModal() { return RunModalPanel(kSaveTargetScenario, 14, GAME_SAVE); }
bool LoadScenarioModal() { return RunModalPanel(kSaveTargetScenario, 13, GAME_LOAD); }
