/*
 * Wraps the network session and lobby objects in plain functions that share one set of globals. A
 * session comes from CommCreate or LobbyConnect; the Comm calls then forward to it and return
 * E_FAIL while there is none. Lobby calls work on gLobby between CreateLobby and ReleaseLobby, and
 * the two address builders open and release a lobby of their own accord. Blocks of unknown size
 * are fetched in two calls, first for the size and then for the data.
 */
#include "net/comm.h"

#include "engine/page_output.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "net/session.h"
#include "world/turns.h"

#include <cstdlib>
#include <cstring>

// Both pointers hold the same session and are set and cleared together, so a test of gDirectPlay
// also covers a call through gDirectPlay3. Code that changes one must change the other.
plat::Session* gDirectPlay3 = nullptr;
plat::Session* gDirectPlay = nullptr;
plat::Lobby* gLobby = nullptr;
SessionDesc* gSessionDescBuffer = nullptr;
// The address block built by CreateHostAddress, owned here and replaced by its next successful
// call.
void* gHostConnection = nullptr;
DWORD gHostConnectionSize = 0;

namespace {

// The connection settings fetched by GetLobbySettings, kept for SetLobbySettings. Releasing either
// the session or the lobby frees them.
void* sLobbySettings = nullptr;

void FreeSessionDescBuffer() {
    MemFree(gSessionDescBuffer);
    gSessionDescBuffer = nullptr;
}

void FreeLobbySettings() {
    MemFree(sLobbySettings);
    sLobbySettings = nullptr;
}

// What every description the program hands over carries: the program's
// application and the session password.
SessionDesc BaseDesc() {
    SessionDesc desc{};
    if (gAppGuid != nullptr) desc.application = *gAppGuid;
    std::snprintf(desc.password, sizeof desc.password, "%s", SessionPassword());
    return desc;
}

}  // namespace

// A non-empty environment variable wins over the version text. Creating, joining and listing
// sessions all take the password from here through BaseDesc, so they agree within one program. The
// pointer is borrowed and must not be freed.
const char* SessionPassword() {
    const char* setting = std::getenv("VELMAR_SESSION_PASSWORD");
    if (setting != nullptr && *setting != '\0') return setting;
    return gVersionText != nullptr ? gVersionText : "";
}

HRESULT CommCreate(const void* address, DWORD addressSize) {
    // An object still open would be lost: it goes first.
    if (gDirectPlay3 != nullptr) CommRelease();
    const HRESULT hr = plat::CreateSession(&gDirectPlay3);
    if (FAILED(hr)) {
        gDirectPlay3 = nullptr;
        return hr;
    }
    if (address != nullptr) gDirectPlay3->InitializeConnection(address, addressSize, 0);
    gDirectPlay = gDirectPlay3;
    return DP_OK;
}

// The description and lobby settings are freed even when no session is open and E_FAIL is
// returned.
HRESULT CommRelease() {
    FreeSessionDescBuffer();
    FreeLobbySettings();
    if (gDirectPlay3 == nullptr) return E_FAIL;
    gDirectPlay3->Release();
    gDirectPlay3 = nullptr;
    gDirectPlay = nullptr;
    return DP_OK;
}

HRESULT CommClose() { return gDirectPlay ? gDirectPlay3->Close() : E_FAIL; }

HRESULT CommCreatePlayer(uint32_t* id, const char* shortName, void* event, const void* data, DWORD size) {
    return gDirectPlay ? gDirectPlay3->CreatePlayer(id, shortName, event, data, size, 0) : E_FAIL;
}

HRESULT CommDestroyPlayer(uint32_t id) { return gDirectPlay ? gDirectPlay3->DestroyPlayer(id) : E_FAIL; }

HRESULT CommOpenSessionCreate(const char* name) {
    if (!gDirectPlay) return E_FAIL;
    SessionDesc desc = BaseDesc();
    desc.flags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST;
    desc.maxPlayers = gMaxPlayers;
    std::snprintf(desc.name, sizeof desc.name, "%s", name != nullptr ? name : "");
    return gDirectPlay3->Open(&desc, DPOPEN_CREATE);
}

// Only the application, the password and the instance are filled in; with a null instance that
// field stays zero.
HRESULT CommOpenSessionJoin(const GUID* instance) {
    if (!gDirectPlay) return E_FAIL;
    SessionDesc desc = BaseDesc();
    if (instance != nullptr) desc.instance = *instance;
    return gDirectPlay3->Open(&desc, DPOPEN_JOIN);
}

HRESULT CommEnumSessions(DWORD timeout, plat::EnumSessionsCallback callback, void* context, DWORD flags) {
    if (!gDirectPlay) return E_FAIL;
    FlipToGDI();
    const SessionDesc desc = BaseDesc();
    return gDirectPlay3->EnumSessions(&desc, timeout, callback, context, flags);
}

HRESULT CommEnumPlayers(const GUID* session, plat::EnumPlayersCallback callback, void* context, DWORD flags) {
    return gDirectPlay ? gDirectPlay3->EnumPlayers(session, callback, context, flags) : E_FAIL;
}

// Leaves the description in gSessionDescBuffer, which stays owned here and is freed by the next
// call or by CommRelease, so callers must not keep the pointer across either. On failure the
// buffer is null.
HRESULT CommGetSessionDesc() {
    if (!gDirectPlay) return E_FAIL;
    FreeSessionDescBuffer();
    DWORD size = 0;
    HRESULT hr = gDirectPlay3->GetSessionDesc(nullptr, &size);
    // With no buffer given, "too small" is the expected answer and brings the size; anything else
    // is passed on to the caller.
    if (hr != DPERR_BUFFERTOOSMALL) return hr;
    gSessionDescBuffer = static_cast<SessionDesc*>(MEM_ALLOC(size));
    // A block smaller than SessionDesc is refused too, since reading its fields through the typed
    // pointer would run past the end.
    if (gSessionDescBuffer == nullptr || size < sizeof(SessionDesc)) {
        FreeSessionDescBuffer();
        return E_OUTOFMEMORY;
    }
    hr = gDirectPlay3->GetSessionDesc(gSessionDescBuffer, &size);
    if (FAILED(hr)) FreeSessionDescBuffer();
    return hr;
}

HRESULT CommReceive(uint32_t* from, uint32_t* to, DWORD flags, void* buffer, DWORD* size) {
    return gDirectPlay ? gDirectPlay3->Receive(from, to, flags, buffer, size) : E_FAIL;
}

HRESULT CommSend(uint32_t from, uint32_t to, DWORD flags, const void* data, DWORD size) {
    return gDirectPlay ? gDirectPlay3->Send(from, to, flags, data, size) : E_FAIL;
}

HRESULT CommGetPlayerData(uint32_t id, void* data, DWORD* size, DWORD flags) {
    return gDirectPlay ? gDirectPlay3->GetPlayerData(id, data, size, flags) : E_FAIL;
}

HRESULT CommSetPlayerData(uint32_t id, const void* data, DWORD size, DWORD flags) {
    return gDirectPlay ? gDirectPlay3->SetPlayerData(id, data, size, flags) : E_FAIL;
}

uint8_t CommIsOpen() { return gDirectPlay != nullptr ? 1 : 0; }

HRESULT CommInitializeConnection(const void* address, DWORD addressSize) {
    if (gDirectPlay3 == nullptr) return E_FAIL;
    const HRESULT hr = gDirectPlay3->InitializeConnection(address, addressSize, 0);
    if (hr == DPERR_INVALIDPARAMS) DebugLog(kLogErrors, "ERROR invalid params \n");
    if (hr == DPERR_ALREADYINITIALIZED) DebugLog(kLogErrors, "ERROR allready init \n");
    if (hr == DPERR_INVALIDFLAGS) DebugLog(kLogErrors, "ERROR invlaid flags \n");
    if (hr == DPERR_UNAVAILABLE) DebugLog(kLogErrors, "ERROR unavailable \n");
    return hr;
}

void CommWait(DWORD ms) {
    if (gDirectPlay != nullptr) gDirectPlay3->WaitForMessage(ms);
}

HRESULT CreateLobby() {
    const HRESULT hr = plat::CreateLobby(&gLobby);
    if (FAILED(hr)) gLobby = nullptr;
    return hr;
}

// The settings go even when there is no lobby, so SetLobbySettings needs a new GetLobbySettings
// after this.
HRESULT ReleaseLobby() {
    FreeLobbySettings();
    if (gLobby == nullptr) return E_FAIL;
    gLobby->Release();
    gLobby = nullptr;
    return DP_OK;
}

// On success the caller owns the block in address; on failure neither output is written. The
// shared gLobby is used for the work and is null afterwards, so a lobby needed later has to be
// created again.
bool CreateINetAddress(const char* host, void** address, DWORD* size) {
    if (host == nullptr || address == nullptr || size == nullptr) return false;
    if (FAILED(CreateLobby())) return false;
    // The host's size counts its closing NUL: "localhost" is passed as 10 bytes.
    const AddressElement elements[2] = {
        {kAddressTypeServiceProvider, &kServiceProviderTcp, sizeof(GUID)},
        {kAddressTypeINet, host, static_cast<DWORD>(std::strlen(host) + 1)},
    };
    DWORD needed = 0;
    void* buffer = nullptr;
    HRESULT hr = gLobby->CreateCompoundAddress(elements, 2, nullptr, &needed);
    if (hr == DPERR_BUFFERTOOSMALL) {
        buffer = MEM_ALLOC(needed);
        hr = buffer != nullptr ? gLobby->CreateCompoundAddress(elements, 2, buffer, &needed) : E_OUTOFMEMORY;
    }
    ReleaseLobby();
    // The buffer is tested as well as the result, because a size query that succeeds outright
    // leaves no block to hand over.
    if (FAILED(hr) || buffer == nullptr) {
        MemFree(buffer);
        return false;
    }
    *address = buffer;
    *size = needed;
    return true;
}

// Does for a lone TCP host what CreateINetAddress does with a compound address, but keeps the
// result in gHostConnection. It also leaves gLobby null once it has tried to create a lobby.
bool CreateHostAddress(const char* host) {
    if (host == nullptr) {
        DebugLog(kLogErrors, "ERROR:CreateAddress Bad Address 1 \n");
        return false;
    }
    if (*host == '\0') {
        DebugLog(kLogErrors, "ERROR:CreateAddress Bad Address 2 \n");
        return false;
    }
    if (FAILED(CreateLobby())) {
        DebugLog(kLogErrors, "ERROR:CreateAddress In Creating Lobby \n");
        return false;
    }
    const DWORD length = static_cast<DWORD>(std::strlen(host) + 1);
    DWORD needed = 0;
    HRESULT hr = gLobby->CreateAddress(&kServiceProviderTcp, &kAddressTypeINet, host, length, nullptr, &needed);
    void* buffer = nullptr;
    if (hr == DPERR_BUFFERTOOSMALL) {
        buffer = MEM_ALLOC(needed);
        hr = buffer != nullptr
                 ? gLobby->CreateAddress(&kServiceProviderTcp, &kAddressTypeINet, host, length, buffer, &needed)
                 : E_OUTOFMEMORY;
    }
    ReleaseLobby();
    if (FAILED(hr) || buffer == nullptr) {
        MemFree(buffer);
        return false;
    }
    // The old address is freed only now that the new one is complete, so a failed call leaves the
    // previous one usable.
    MemFree(gHostConnection);
    gHostConnection = buffer;
    gHostConnectionSize = needed;
    return true;
}

HRESULT LobbyConnect() {
    if (gLobby == nullptr) return E_FAIL;
    plat::Session* session = nullptr;
    const HRESULT hr = gLobby->Connect(0, &session);
    if (SUCCEEDED(hr) && session != nullptr) {
        // The old session must go before the new one is stored, since CommRelease clears both
        // pointers. It also frees the lobby settings, so any use of them belongs before this call.
        if (gDirectPlay3 != nullptr) CommRelease();
        gDirectPlay3 = gDirectPlay = session;
    }
    return hr;
}

// Drops the earlier settings first, so after a failure none are held.
HRESULT GetLobbySettings() {
    if (gLobby == nullptr) return E_FAIL;
    FreeLobbySettings();
    DWORD size = 0;
    HRESULT hr = gLobby->GetConnectionSettings(0, nullptr, &size);
    if (hr != DPERR_BUFFERTOOSMALL) return hr;
    sLobbySettings = MEM_ALLOC(size);
    if (sLobbySettings == nullptr) return E_OUTOFMEMORY;
    hr = gLobby->GetConnectionSettings(0, sLobbySettings, &size);
    if (FAILED(hr)) FreeLobbySettings();
    return hr;
}

// Passes on the block GetLobbySettings last fetched, so that call has to come first, with no
// CommRelease or ReleaseLobby in between.
HRESULT SetLobbySettings() {
    if (gLobby == nullptr) return E_FAIL;
    return gLobby->SetConnectionSettings(0, 0, sLobbySettings);
}
