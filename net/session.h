// The steps from "the player wants a network game" to "the local player is in
// a session": choosing the connection, listing the sessions of this program,
// hosting one, joining one by its list position or its name, and leaving.
// Also a text-menu way through the same steps and a start from an address
// given from outside. Main thread only.
#pragma once

#include "platform/win32.h"

#include <cstdint>

extern uint8_t gNetworkGame;  // the game is a network game
extern const GUID* gAppGuid;  // application identifier of every session of the program

// One entry of the list of connections, service providers, sessions or
// players, whichever was listed last. Every pointer owns its allocation.
struct SessionListEntry {
    char* name;
    void* address;  // connections: their address data
    uint32_t addressSize;
    GUID* guid;  // sessions: the instance; service providers: the provider
};
constexpr int kSessionListSize = 10;
extern SessionListEntry gSessionList[kSessionListSize];
extern int16_t gSessionListCount;
// The words a connection's name is matched against: TCP/IP, IPX, modem.
extern const char kProviderWords[3][20];

extern int32_t gPlayerID;         // the session id of the local player
extern GUID* gChosenSessionGuid;  // the session being joined

// kind 0 TCP/IP, 1 IPX, 2 modem; 1 when its connection is made ready.
uint8_t GetServiceProvider(int32_t kind);
uint8_t GetProviderList();
// Lists the sessions (sorted); 1 when there is at least one.
uint8_t EnumSessionList();
void SortSessionList();
// 1 when joined with the local player created.
uint8_t JoinSessionIx(int32_t ix);
// Lists the sessions again for up to 10 s until one has exactly that name.
uint8_t JoinSessionString(const char* name);
// Hosts a session and creates the local player in slot 0.
uint8_t CreateNewSession();
// The same, keeping the local player in its current slot.
uint8_t CreateNewSessionInSlot();
void LeaveSession();
void FreeConnectionList();

// The text-menu way: a provider, then "Create Game" or "Join Game", each
// chosen from the pop-up list; the reports are "Debug Message" boxes.
void RunConnectionMenu();
// The players of the chosen session in the pop-up list.
void ShowSessionPlayers();
// Joins the named session at the host address given from outside.
uint8_t StartFromAddress(const char* playerName, const char* sessionName, const char* hostAddress);

// Back to the state of a fresh program (for tests).
void ResetSessionState();
