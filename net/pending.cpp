// Operations of the network layer that later work builds; each does nothing
// until its real definition replaces it here.
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/replay.h"
#include "net/saved_game.h"
#include "net/senders.h"
#include "net/session.h"
#include "net/save_load_screen.h"
#include "net/multiplayer_start.h"
#include "foundation/pending_calls.h"
#include "screens/unbuilt_screens.h"

uint8_t gNetworkGame = 0;
const GUID* gAppGuid = nullptr;
void LeaveSession() {}
void ReceiveMessages() {}
uint8_t gInMessage = 0;
void FlushReplayBuffer() {}
char gPlayerName[260] = "Kestra Player";
void PollSessionList() {}
void NewReplay() {}
MultiPlayerEntry gMultiPlayerTable[4];
ChatLine gChatLines[kChatLines];
int16_t gChatIx = 0;
int16_t gChatOffset = 0;
void DrawChatLines(int32_t) {}
void MessageChat(const char*, uint8_t, uint8_t, uint32_t) {}
void MessageIncCounter(uint8_t, uint32_t) {}
void MessagePlayerQuit(uint8_t, int32_t) {}
void MessageMoveUnit(int32_t, int32_t, int16_t, int16_t) {}
void MessageRestUnit(int32_t, int32_t) {}
void MessageSetActiveUnit(int32_t, int32_t, uint8_t, uint8_t) {}
void MessageAbortMove(int32_t, int32_t) {}
void MessageEndTurn() {}
void MessageChecksum(uint8_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void MessageResync(uint8_t, uint8_t) {}
void MessageResyncDone() {}
void MessageUnitStats(uint32_t, uint8_t, int16_t, uint8_t, int16_t) {}
void MessageAttack(UnitRecord*, UnitRecord*, uint16_t, uint8_t, int32_t, uint8_t) {}
void MessageUnitStatsFor(uint32_t, UnitRecord*, UnitRecord*) {}
void MessagePlaceUnit(int16_t, int16_t, UnitRecord*, uint8_t) {}
void MessagePickUpUnit(UnitRecord*) {}
void MessageCastThaumer(uint8_t, int16_t, int16_t) {}
uint8_t gPlayerEmblems[4] = {0xFF, 0xFF, 0xFF, 0xFF};
bool ReadSaveGameInfo(const char*, SaveGameInfo*) { return false; }
int32_t gPrestigeMod[4] = {};
void EnterSaveLoadScreen() { LeaveUnbuiltScreen(__func__); }
void DrawSaveLoadScreen() { NotePendingCall(__func__); }
void CloseSaveLoadScreen() { NotePendingCall(__func__); }
void ScrollSaveListUp() { NotePendingCall(__func__); }
void ScrollSaveListDown() { NotePendingCall(__func__); }
void EnterLoadGameScreen() { NotePendingCall(__func__); }
uint8_t gSaveEmail = 0;
void EnterMultiplayerScreen() { LeaveUnbuiltScreen(__func__); }
void DrawMultiplayerScreen() { NotePendingCall(__func__); }
void LaunchMultiplayerGame() { NotePendingCall(__func__); }
