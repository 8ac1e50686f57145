// Operations of the network layer that later work builds; each does nothing
// until its real definition replaces it here.
#include "foundation/pending_calls.h"
#include "net/save_load_screen.h"
#include "screens/unbuilt_screens.h"

uint8_t gPlayerSaved[4] = {};
bool LoadGameNamed(const char*) { return false; }
void EnterSaveLoadScreen() { LeaveUnbuiltScreen(__func__); }
void DrawSaveLoadScreen() { NotePendingCall(__func__); }
void CloseSaveLoadScreen() { NotePendingCall(__func__); }
void ScrollSaveListUp() { NotePendingCall(__func__); }
void ScrollSaveListDown() { NotePendingCall(__func__); }
void EnterLoadGameScreen() { NotePendingCall(__func__); }
int32_t AskOpenTextFile2() {
    NotePendingCall(__func__);
    return 0;
}
int32_t AskSaveCampaignFile() {
    NotePendingCall(__func__);
    return 0;
}
void SaveArmyModal() { NotePendingCall(__func__); }
void LoadArmyModal() { NotePendingCall(__func__); }
DirFileEntry gSaveFileList[kSaveFileListSize] = {};
int16_t gSaveListCount = 0;
void BuildSaveFileList(int16_t, uint8_t) { NotePendingCall(__func__); }
