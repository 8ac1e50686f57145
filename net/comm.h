// Thin wrappers over the session service, one per call the program makes, so
// the rest of the program never holds the service's object: each returns the
// call's result, or E_FAIL while no session object is open. Beside them the
// lobby object, made only to build the address of a host a player typed.
// Main thread only.
#pragma once

#include "platform/session.h"

#include <cstdint>

extern plat::Session* gDirectPlay3;  // the session object
extern plat::Session* gDirectPlay;   // the same object while it is open: the "open" flag
extern plat::Lobby* gLobby;          // only while an address is built

// Creates the session object; with an address, initialises its connection
// (that result is ignored). An object already open is released first.
HRESULT CommCreate(const void* address, DWORD addressSize);
// Frees the description and lobby-settings buffers and releases the object;
// E_FAIL when there was none.
HRESULT CommRelease();
HRESULT CommClose();
HRESULT CommCreatePlayer(uint32_t* id, const char* shortName, void* event, const void* data, DWORD size);
HRESULT CommDestroyPlayer(uint32_t id);
// Hosts a session of that name: keep-alive and host migration, gMaxPlayers
// players, the program's application and the session password.
HRESULT CommOpenSessionCreate(const char* name);
// Joins the enumerated session (null: none named).
HRESULT CommOpenSessionJoin(const GUID* instance);
HRESULT CommEnumSessions(DWORD timeout, plat::EnumSessionsCallback callback, void* context, DWORD flags);
HRESULT CommEnumPlayers(const GUID* session, plat::EnumPlayersCallback callback, void* context, DWORD flags);
// Reads the open session's description into gSessionDescBuffer (freed by
// the next call and by CommRelease); E_OUTOFMEMORY when it cannot be held.
HRESULT CommGetSessionDesc();
extern SessionDesc* gSessionDescBuffer;
HRESULT CommReceive(uint32_t* from, uint32_t* to, DWORD flags, void* buffer, DWORD* size);
HRESULT CommSend(uint32_t from, uint32_t to, DWORD flags, const void* data, DWORD size);
HRESULT CommGetPlayerData(uint32_t id, void* data, DWORD* size, DWORD flags);
HRESULT CommSetPlayerData(uint32_t id, const void* data, DWORD size, DWORD flags);
uint8_t CommIsOpen();
// Initialises the connection without testing the open flag, and names the
// refusals in the log.
HRESULT CommInitializeConnection(const void* address, DWORD addressSize);
// Real time for a message to arrive (at most `ms`), for the waits of the game.
void CommWait(DWORD ms);

// The lobby.
HRESULT CreateLobby();
HRESULT ReleaseLobby();
// The TCP/IP address of the typed host text: a MemAlloc'd buffer the caller
// owns and its size; false on any failure.
bool CreateINetAddress(const char* host, void** address, DWORD* size);
// The same address kept in gHostConnection (nothing in the program calls it).
bool CreateHostAddress(const char* host);
extern void* gHostConnection;
extern DWORD gHostConnectionSize;
HRESULT LobbyConnect();
HRESULT GetLobbySettings();
HRESULT SetLobbySettings();

// The password of every session this program hosts, finds or joins: the
// program's version text, unless VELMAR_SESSION_PASSWORD sets another.
const char* SessionPassword();
