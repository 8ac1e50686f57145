// The orders of the battle screen's bottom panel (one click handler for
// buttons 0 to 15 by number; the turn clock's time-out presses 15, Esc 5),
// the side-panel flags, the battle chat history and the way on after a
// campaign battle.
#pragma once

#include <cstdint>

extern int32_t gFileOptReturnMode;  // the mode the file-options panel returns to
extern uint8_t gHexShadingShown;    // the shading overlay of ToggleHexShading is on
// The file name of the scenario being fought, for its bulletin.
constexpr int kBattleScenarioNameSize = 64;
extern char gBattleScenarioName[kBattleScenarioNameSize];

// The click handler of battle buttons 0 to 15 and 26 to 28, by gHotSpotIx.
void DoMainScreenButton();
// Buttons 0 and 3: normal view -> zoomed out -> strategic map, and back.
void ZoomOutView();
void ZoomInView();
// The bulletin of the scenario being fought, in a notice box; nothing when
// it has none.
void ShowScenarioBulletin();
// After a campaign battle: the campaign's next block, or the title outside campaigns.
void ContinueCampaign();
void QuitToTitle();

// Side panels.
void TogglePanels(int32_t kind);
void ToggleInfoPanel();
void CloseSidePanels();
void EnableAudioPanelButtons();
void ToggleHexShading();
void ToggleMusic();
void ToggleSound();
void ToggleDetailedTooltip();
int32_t GetMusicVolumeSixths();
// The audio panel's two sliders of 16 steps (0..15): volume step x 6.
void SetMusicVolumeStep(int32_t step);
void SetSoundVolumeStep(int32_t step);
int32_t GetMusicVolumeStep();
int32_t GetSoundVolumeStep();

// Appends a line to the chat history (the oldest of 25 goes), cut to 99
// characters.
void AddBattleChatLine(const char* text, uint8_t sender, uint8_t redraw);
void ChatScrollUp();
void ChatScrollDown();
void ChatRecipientToggle();
void ChatInputButton();
void ChatEntryDisplay(const char* text);
void ChatDoneButton();
void CancelChatInput();
void CloseChatPanel();
