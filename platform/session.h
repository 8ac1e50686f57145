// The network session service: one object connects this program to a session
// of at most four players, one of them hosting, every player connected to
// every other. It offers the calls the game's network layer wraps: choosing a
// connection, finding sessions, hosting or joining one, creating the local
// player, guaranteed ordered messages to one player or to all, a non-blocking
// receive, and system messages when a player comes or goes, the session is
// lost or the host role moves here. Main thread only, unless a call says so.
#pragma once

#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Result codes.
inline constexpr HRESULT MakeDPResult(unsigned code) { return static_cast<HRESULT>(0x88770000u | code); }
constexpr HRESULT DP_OK = 0;
constexpr HRESULT DPERR_GENERIC = E_FAIL;
constexpr HRESULT DPERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DPERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DPERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DPERR_ALREADYINITIALIZED = MakeDPResult(5);
constexpr HRESULT DPERR_ACCESSDENIED = MakeDPResult(10);  // wrong password or application
constexpr HRESULT DPERR_BUFFERTOOSMALL = MakeDPResult(30);
constexpr HRESULT DPERR_CONNECTIONLOST = MakeDPResult(50);
constexpr HRESULT DPERR_INVALIDFLAGS = MakeDPResult(120);
constexpr HRESULT DPERR_INVALIDOBJECT = MakeDPResult(130);
constexpr HRESULT DPERR_INVALIDPLAYER = MakeDPResult(150);
constexpr HRESULT DPERR_NOCONNECTION = MakeDPResult(180);
constexpr HRESULT DPERR_NOMESSAGES = MakeDPResult(190);
constexpr HRESULT DPERR_NOSESSIONS = MakeDPResult(200);
constexpr HRESULT DPERR_SESSIONFULL = MakeDPResult(210);  // the session has its maximum of players
constexpr HRESULT DPERR_TIMEOUT = MakeDPResult(230);
constexpr HRESULT DPERR_UNAVAILABLE = MakeDPResult(250);
constexpr HRESULT DPERR_NOTLOBBIED = MakeDPResult(1010);

// Player ids: non-zero, assigned by the host, the same on every machine.
using DPID = uint32_t;
constexpr DPID DPID_SYSMSG = 0;      // the sender of system messages
constexpr DPID DPID_ALLPLAYERS = 0;  // the addressee "every other player"

// Session flags (SessionDesc::flags).
constexpr DWORD DPSESSION_MIGRATEHOST = 0x4;  // the lowest remaining id hosts when the host leaves
constexpr DWORD DPSESSION_KEEPALIVE = 0x40;   // a silent player is found and removed
// Open: create a new session or join one.
constexpr DWORD DPOPEN_JOIN = 1;
constexpr DWORD DPOPEN_CREATE = 2;
// Send: guaranteed, ordered delivery (every message is, with or without it).
constexpr DWORD DPSEND_GUARANTEED = 1;
// Receive: from any player to any local player.
constexpr DWORD DPRECEIVE_ALL = 1;
// Enumeration callbacks: this call only says that the time-out has passed.
constexpr DWORD DPESC_TIMEDOUT = 1;

// System messages: `type` at offset 0 and the player's id at offset 8, as the
// game's handler reads them; the name is held in the message (offset 32).
constexpr DWORD DPSYS_CREATEPLAYER = 0x0003;
constexpr DWORD DPSYS_DESTROYPLAYER = 0x0005;
constexpr DWORD DPSYS_SESSIONLOST = 0x0031;
constexpr DWORD DPSYS_HOST = 0x0101;  // this machine hosts the session now

#pragma pack(push, 1)
struct SessionSystemMessage {
    uint32_t type;
    uint32_t reserved4;
    uint32_t playerId;  // created or destroyed player
    uint8_t reserved12[20];
    char shortName[32];  // created player, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(SessionSystemMessage) == 64);
static_assert(offsetof(SessionSystemMessage, playerId) == 8);
static_assert(offsetof(SessionSystemMessage, shortName) == 32);

constexpr size_t kSessionNameSize = 64;
constexpr size_t kSessionPasswordSize = 32;
constexpr size_t kPlayerNameSize = 32;
// The largest message Send carries.
constexpr DWORD kMaxSessionMessage = 4096;
// The players of one session.
constexpr DWORD kMaxSessionPlayers = 4;

// A session as it is created, asked for, enumerated and reported. Strings are
// NUL-terminated; a longer one is cut.
struct SessionDesc {
    DWORD flags;
    GUID instance;     // the session's own identifier (enumerated; names the session to join)
    GUID application;  // the program's identifier: only sessions of the same one are found
    DWORD maxPlayers;
    DWORD currentPlayers;
    char name[kSessionNameSize];
    char password[kSessionPasswordSize];  // only sessions with the same password are found and opened
};

// Elements of a connection address: a data type and its bytes.
struct AddressElement {
    GUID type;
    const void* data;
    DWORD size;
};

// The address data types and the one service provider this service offers.
// An address is {service provider: the provider's GUID} and optionally
// {INet: the host text with its terminator}: empty, a host name or an IPv4
// address, each with an optional ":port".
constexpr GUID kAddressTypeServiceProvider = {
    0x07D916C0u, 0xE0AFu, 0x11CFu, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
constexpr GUID kAddressTypeINet = {0xC4A54DA0u, 0xE0AFu, 0x11CFu, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
constexpr GUID kServiceProviderTcp = {0x36E95EE0u, 0x8577u, 0x11CFu, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};

// The first of the eight ports (UDP for finding sessions, TCP for joining)
// a host takes the first free one of; VELMAR_SESSION_PORT in the environment
// moves the range.
constexpr uint16_t kDefaultSessionPort = 28760;
constexpr uint16_t kSessionPortCount = 8;

namespace plat {

inline bool SameGuid(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}

// Enumeration callbacks return true to go on, false to stop.
// A connection: its provider, its address (valid during the call) and its short name.
using EnumConnectionsCallback = bool (*)(const GUID* provider, const void* address, DWORD addressSize,
                                         const char* shortName, DWORD flags, void* context);
// A session found, or (flags DPESC_TIMEDOUT, desc null) the end of the listing.
using EnumSessionsCallback = bool (*)(const SessionDesc* desc, DWORD* timeout, DWORD flags, void* context);
using EnumPlayersCallback = bool (*)(DPID id, const char* shortName, DWORD flags, void* context);
// A service provider of the text-menu way: its GUID and name.
using EnumProvidersCallback = bool (*)(const GUID* provider, const char* name, void* context);

// The session object. Release() ends it: the session is closed and the
// object freed.
class Session {
public:
    virtual void Release() = 0;

    // Takes the connection address (a copy is kept): DPERR_ALREADYINITIALIZED
    // when one was taken, DPERR_UNAVAILABLE for a provider this service has no
    // transport for, DPERR_INVALIDPARAMS for a damaged address.
    virtual HRESULT InitializeConnection(const void* address, DWORD size, DWORD flags) = 0;
    virtual HRESULT EnumConnections(const GUID* application, EnumConnectionsCallback callback, void* context,
                                    DWORD flags) = 0;
    // Asks the connection's address (or, without one, this machine and the
    // local network) for sessions of desc's application and password and
    // reports each found within the time-out (0: a short default) once, then
    // the time-out; blocks until then. DPERR_NOCONNECTION without a connection.
    virtual HRESULT EnumSessions(const SessionDesc* desc, DWORD timeout, EnumSessionsCallback callback, void* context,
                                 DWORD flags) = 0;
    // DPOPEN_CREATE hosts a new session as desc says; DPOPEN_JOIN joins the
    // enumerated session desc->instance: DPERR_ACCESSDENIED for another
    // password or application, DPERR_SESSIONFULL, DPERR_NOSESSIONS when it is
    // not known or does not answer.
    virtual HRESULT Open(const SessionDesc* desc, DWORD flags) = 0;
    // Leaves the session: the other players see this machine's players destroyed.
    virtual HRESULT Close() = 0;
    // The local player, its id given by the host. The event, data and flags
    // are kept for the interface and not used.
    virtual HRESULT CreatePlayer(DPID* id, const char* shortName, void* event, const void* data, DWORD size,
                                 DWORD flags) = 0;
    virtual HRESULT DestroyPlayer(DPID id) = 0;
    virtual HRESULT EnumPlayers(const GUID* session, EnumPlayersCallback callback, void* context, DWORD flags) = 0;
    // The open session's description; DPERR_BUFFERTOOSMALL with *size set to
    // the size needed when `buffer` is null or *size too small.
    virtual HRESULT GetSessionDesc(void* buffer, DWORD* size) = 0;
    // Guaranteed, ordered: to one player, or to every other (DPID_ALLPLAYERS).
    virtual HRESULT Send(DPID from, DPID to, DWORD flags, const void* data, DWORD size) = 0;
    // Non-blocking: the next message, DPERR_NOMESSAGES when none is waiting (also
    // without a session),
    // DPERR_BUFFERTOOSMALL with *size set to the size needed (the message
    // stays first). System messages come from DPID_SYSMSG.
    virtual HRESULT Receive(DPID* from, DPID* to, DWORD flags, void* buffer, DWORD* size) = 0;
    virtual HRESULT GetPlayerData(DPID id, void* data, DWORD* size, DWORD flags) = 0;
    virtual HRESULT SetPlayerData(DPID id, const void* data, DWORD size, DWORD flags) = 0;
    // Blocks until a message can be received or about `ms` milliseconds of
    // real time have passed; the game's waits call it between polls.
    virtual void WaitForMessage(DWORD ms) = 0;

protected:
    virtual ~Session() = default;
};

// The lobby object: builds connection addresses. Nothing launches this
// program from a lobby, so it has no connection settings to give.
class Lobby {
public:
    virtual void Release() = 0;
    // An address of one element of the provider's: the provider and the data.
    virtual HRESULT CreateAddress(const GUID* provider, const GUID* type, const void* data, DWORD dataSize,
                                  void* address, DWORD* size) = 0;
    // An address of several elements; DPERR_BUFFERTOOSMALL with *size set to
    // the size needed when `address` is null or *size too small.
    virtual HRESULT CreateCompoundAddress(const AddressElement* elements, DWORD count, void* address, DWORD* size) = 0;
    // DPERR_NOTLOBBIED: the program was not started by a lobby.
    virtual HRESULT Connect(DWORD flags, Session** session) = 0;
    virtual HRESULT GetConnectionSettings(DWORD application, void* buffer, DWORD* size) = 0;
    virtual HRESULT SetConnectionSettings(DWORD flags, DWORD application, const void* settings) = 0;

protected:
    virtual ~Lobby() = default;
};

// A new session object: the real service, or the one a test installed.
HRESULT CreateSession(Session** session);
HRESULT CreateLobby(Lobby** lobby);
// The service providers (the text-menu way of choosing a connection).
HRESULT EnumServiceProviders(EnumProvidersCallback callback, void* context);

// Tests put an in-process session service in place of the network one; an
// empty function puts the network one back.
void SetSessionFactory(std::function<Session*()> factory);

// The first port of the range a host takes a port of, and the parsing of a
// typed address: host text with an optional ":port" (0 when none); false for
// a damaged text (a port outside 1..65535, an empty host before a colon).
uint16_t SessionBasePort();
bool SplitHostPort(const char* text, char* host, size_t hostSize, uint16_t* port);

}  // namespace plat
