/*
 * Takes the local player from choosing a connection into a DirectPlay session, as host or guest,
 * and out again. One array, gSessionList, holds whatever was listed last: an enumeration callback
 * appends copied entries, a menu or a search picks one by index, and the list is freed before the
 * next listing. The order of calls is fixed: a connection is created first, then a session is
 * opened on it, then the local player is created in that session. Hosting and joining both end by
 * storing the new id in gPlayerID and setting gIsHost.
 */
#include "net/session.h"

#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "platform/clock.h"
#include "world/turns.h"

#include <cstring>
#include <strings.h>

uint8_t gNetworkGame = 0;
const GUID* gAppGuid = nullptr;
SessionListEntry gSessionList[kSessionListSize];
int16_t gSessionListCount = 0;
const char kProviderWords[3][20] = {"TCP", "IPX", "Modem"};
int32_t gPlayerID = 0;
GUID* gChosenSessionGuid = nullptr;

namespace {

constexpr uint32_t kJoinByNameMs = 10000;
constexpr int16_t kJoinFailedText = 162;

// The length counts the terminating zero, so even an empty string asks for one byte and a null
// result means a failed allocation. The caller owns the copy.
char* CopyText(const char* text) {
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(n), 1));
    if (copy != nullptr) std::memcpy(copy, text, n);
    return copy;
}

GUID* CopyGuid(const GUID& guid) {
    auto* copy = static_cast<GUID*>(MEM_CALLOC(1, sizeof(GUID)));
    if (copy != nullptr) *copy = guid;
    return copy;
}

// The next free entry, null (the listing stops) when the list is full.
SessionListEntry* NextEntry() {
    // The count is not raised here. A callback fills the entry first and counts it only when it is
    // complete, so a failed copy never lies inside the counted range. With 10 entries counted,
    // index 10 would be past the array.
    if (gSessionListCount >= kSessionListSize) return nullptr;
    return &gSessionList[gSessionListCount];
}

// Returning false ends the enumeration, true asks for the next connection. The address is copied
// because GetServiceProvider hands it to CommCreate after the enumeration is over.
bool ConnectionFound(const GUID*, const void* address, DWORD addressSize, const char* shortName, DWORD, void*) {
    SessionListEntry* entry = NextEntry();
    if (entry == nullptr) return false;
    entry->name = CopyText(shortName != nullptr ? shortName : "");
    entry->address = MEM_ALLOC(addressSize);
    // One copy may have succeeded while the other failed, so both are freed. The entry must then
    // be cleared, because FreeConnectionList walks uncounted entries too and would free the same
    // pointers again.
    if (entry->name == nullptr || entry->address == nullptr) {
        DebugLog(kLogErrors, "error in EnumProvide \n");
        MemFree(entry->name);
        MemFree(entry->address);
        *entry = SessionListEntry{};
        return false;
    }
    std::memcpy(entry->address, address, addressSize);
    entry->addressSize = addressSize;
    ++gSessionListCount;
    return true;
}

bool SessionFound(const SessionDesc* desc, DWORD*, DWORD flags, void*) {
    // DirectPlay reports the end of its waiting time by a call with DPESC_TIMEDOUT and no
    // description; answering true there would start another wait. The null test has to stand
    // before the name is read.
    if ((flags & DPESC_TIMEDOUT) || desc == nullptr || desc->name[0] == '\0') return false;
    SessionListEntry* entry = NextEntry();
    if (entry == nullptr) return false;
    entry->name = CopyText(desc->name);
    entry->guid = CopyGuid(desc->instance);
    if (entry->name == nullptr || entry->guid == nullptr) {
        MemFree(entry->name);
        MemFree(entry->guid);
        *entry = SessionListEntry{};
        return false;
    }
    ++gSessionListCount;
    return true;
}

// A provider is kept by its GUID, without an address; RunConnectionMenu builds the address from
// the GUID later.
bool ProviderFound(const GUID* provider, const char* name, void*) {
    SessionListEntry* entry = NextEntry();
    if (entry == nullptr) return false;
    entry->name = CopyText(name != nullptr ? name : "");
    entry->guid = CopyGuid(*provider);
    if (entry->name == nullptr || entry->guid == nullptr) {
        MemFree(entry->name);
        MemFree(entry->guid);
        *entry = SessionListEntry{};
        return false;
    }
    ++gSessionListCount;
    return true;
}

bool PlayerFound(DPID, const char* shortName, DWORD, void*) {
    SessionListEntry* entry = NextEntry();
    if (entry == nullptr) return false;
    entry->name = CopyText(shortName != nullptr ? shortName : "");
    if (entry->name == nullptr) return false;
    ++gSessionListCount;
    return true;
}

// A pop-up list of the entry names; the chosen index, -1 none.
int16_t ChooseFromList() {
    ClearPopupMenu();
    // Items are added in list order, so the index the menu returns is also the index into
    // gSessionList.
    for (int16_t i = 0; i < gSessionListCount; ++i) AddPopupMenuItem(gSessionList[i].name, PopupItemChosen);
    if (gPopupMenuCount == 0) return -1;
    return RunPopupMenu(-1, -1);
}

int16_t ChooseWord(const char* first, const char* second) {
    ClearPopupMenu();
    AddPopupMenuItem(first, PopupItemChosen);
    AddPopupMenuItem(second, PopupItemChosen);
    return RunPopupMenu(-1, -1);
}

// Hosts the session and creates the local player in `slot`.
uint8_t HostInSlot(int32_t slot) {
    FlipToGDI();
    if (FAILED(CommOpenSessionCreate(gSessionName))) return 0;
    uint32_t id = 0;
    if (FAILED(CommCreatePlayer(&id, gPlayerName, nullptr, nullptr, 0))) return 0;
    // The globals are written only after both calls succeeded, so a failure leaves the player id,
    // the slot and the host flag as they were.
    gPlayerID = static_cast<int32_t>(id);
    for (int32_t each = 0; each < kMaxPlayers; ++each) ResetCounterOf(each);
    gWhichPlayerAmI = static_cast<int8_t>(slot);
    SetMultiPlayerEntry(slot, id, gPlayerName, 0, 1, 0);
    gIsHost = 1;
    return 1;
}

}  // namespace

void FreeConnectionList() {
    // Goes over the whole array, not just the counted part. Each kind of listing fills only some
    // of the pointers and the rest stay null; clearing the entry keeps a repeated call from
    // freeing anything twice.
    for (SessionListEntry& entry : gSessionList) {
        MemFree(entry.name);
        MemFree(entry.address);
        MemFree(entry.guid);
        entry = SessionListEntry{};
    }
    gSessionListCount = 0;
}

uint8_t GetProviderList() {
    if (FAILED(CommCreate(nullptr, 0))) return 0;
    // EnumConnections is a method of the DirectPlay object, so an object without an address is
    // created first. It is still open on return, and GetServiceProvider releases it. Success is
    // judged by the entries gathered.
    gDirectPlay3->EnumConnections(gAppGuid, ConnectionFound, nullptr, 0);
    return gSessionListCount > 0 ? 1 : 0;
}

uint8_t GetServiceProvider(int32_t kind) {
    if (kind < 0 || kind > 2) return 0;
    CommRelease();
    FreeConnectionList();
    uint8_t ok = 0;
    if (GetProviderList()) {
        for (int16_t i = 0; i < gSessionListCount; ++i) {
            const SessionListEntry& entry = gSessionList[i];
            // The word may stand anywhere in the name, in exactly this case: kind 0 accepts any
            // name containing "TCP". Only the first match is tried, since the loop ends even when
            // its connection cannot be created.
            if (entry.name == nullptr || std::strstr(entry.name, kProviderWords[kind]) == nullptr) continue;
            CommRelease();
            // The address still belongs to the list entry, so the list may be freed only after
            // this call.
            if (FAILED(CommCreate(entry.address, entry.addressSize))) {
                DebugLog(kLogErrors, "Failure in GetServiceProvider \n");
            } else {
                ok = 1;
            }
            break;
        }
    }
    // A provider this program has no connection for leaves nothing open.
    if (!ok) CommRelease();
    FreeConnectionList();
    return ok;
}

uint8_t EnumSessionList() {
    FreeConnectionList();
    // Indexes and pointers taken from an earlier listing are no longer valid once the list has
    // been refilled and sorted.
    CommEnumSessions(0, SessionFound, nullptr, 0);
    if (gSessionListCount == 0) return 0;
    SortSessionList();
    return 1;
}

void SortSessionList() {
    // A bubble sort that ignores case. Each pass puts the greatest remaining name in its final
    // place: with 3 entries, pass 0 compares 0-1 and 1-2, pass 1 only 0-1. Whole entries are
    // swapped, so a name keeps its GUID.
    for (int16_t pass = 0; pass + 1 < gSessionListCount; ++pass) {
        for (int16_t i = 0; i + 1 < gSessionListCount - pass; ++i) {
            const char* a = gSessionList[i].name != nullptr ? gSessionList[i].name : "";
            const char* b = gSessionList[i + 1].name != nullptr ? gSessionList[i + 1].name : "";
            if (strcasecmp(a, b) > 0) std::swap(gSessionList[i], gSessionList[i + 1]);
        }
    }
}

uint8_t JoinSessionIx(int32_t ix) {
    if (ix < 0 || ix >= gSessionListCount || gSessionList[ix].guid == nullptr) return 0;
    // Borrowed, not copied: the list entry still owns the GUID.
    gChosenSessionGuid = gSessionList[ix].guid;
    if (FAILED(CommOpenSessionJoin(gChosenSessionGuid))) {
        ShowMessageBox(0, 12, "%s", gGuiText[kJoinFailedText] != nullptr ? gGuiText[kJoinFailedText] : "");
        ForceRedraw(1);
        return 0;
    }
    if (FAILED(CommGetSessionDesc()) || gSessionDescBuffer == nullptr) {
        DebugLog(kLogErrors, "Join Session Ix failed \n");
        return 0;
    }
    // Only the player limit is needed from the description. The buffer is freed and nulled at
    // once, so the null test above cannot take an old description for a new one on a later join.
    gMaxPlayers = static_cast<uint8_t>(gSessionDescBuffer->maxPlayers);
    MemFree(gSessionDescBuffer);
    gSessionDescBuffer = nullptr;
    uint32_t id = 0;
    if (FAILED(CommCreatePlayer(&id, gPlayerName, nullptr, nullptr, 0))) {
        DebugMessageBox("DPlayCreatePlayer failed \n");
        return 0;
    }
    gPlayerID = static_cast<int32_t>(id);
    for (int32_t slot = 0; slot < kMaxPlayers; ++slot) ResetCounterOf(slot);
    // Unlike HostInSlot, a join assigns no slot here.
    gIsHost = 0;
    return 1;
}

uint8_t JoinSessionString(const char* name) {
    if (name == nullptr) return 0;
    const DWORD start = plat::timeGetTime();
    // The unsigned difference survives a wrap of the millisecond timer: a start of 0xFFFFFF00 and
    // a present time of 0x100 give 0x200, that is 512 ms.
    while (plat::timeGetTime() - start < kJoinByNameMs) {
        if (!EnumSessionList()) continue;
        for (int16_t i = 0; i < gSessionListCount; ++i) {
            // The match is case-sensitive, although the sort is not. The first match decides: if
            // joining it fails, the search is not resumed.
            if (gSessionList[i].name != nullptr && std::strcmp(gSessionList[i].name, name) == 0) {
                return JoinSessionIx(i);
            }
        }
    }
    return 0;
}

uint8_t CreateNewSession() { return HostInSlot(0); }

uint8_t CreateNewSessionInSlot() {
    const int32_t slot = gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers ? gWhichPlayerAmI : 0;
    return HostInSlot(slot);
}

void LeaveSession() {
    if (gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers) {
        MultiPlayerEntry& entry = gMultiPlayerTable[gWhichPlayerAmI];
        // The player is destroyed while the session is still open, and the connection is released
        // last. Zeroing the id keeps a second call from destroying the same player again.
        if (entry.playerID != 0) {
            CommDestroyPlayer(entry.playerID);
            entry.playerID = 0;
        }
    }
    CommClose();
    CommRelease();
}

void RunConnectionMenu() {
    FreeConnectionList();
    plat::EnumServiceProviders(ProviderFound, nullptr);
    const int16_t provider = ChooseFromList();
    bool ready = false;
    if (provider >= 0 && gSessionList[provider].guid != nullptr && SUCCEEDED(CreateLobby())) {
        const AddressElement element = {kAddressTypeServiceProvider, gSessionList[provider].guid, sizeof(GUID)};
        uint8_t address[64];
        DWORD size = sizeof address;
        // Packs the provider's GUID into the address form CommCreate takes. The size goes in as
        // the room in the buffer and comes back as the length used. The element points at the GUID
        // in the list, so the list is freed only afterwards.
        const HRESULT hr = gLobby->CreateCompoundAddress(&element, 1, address, &size);
        ReleaseLobby();
        ready = SUCCEEDED(hr) && SUCCEEDED(CommCreate(address, size));
    }
    FreeConnectionList();
    if (!ready) {
        DebugMessageBox("GetProvider failed \n");
        return;
    }
    const int16_t way = ChooseWord("Create Game \n", "Join Game \n");
    if (way == 0) {
        DebugMessageBox(CreateNewSession() ? "Success in CreateNewSession \n" : "create session failed \n");
        return;
    }
    if (way != 1) return;
    CommEnumSessions(0, SessionFound, nullptr, 0);
    const int16_t session = ChooseFromList();
    bool joined = false;
    if (session >= 0 && gSessionList[session].guid != nullptr) {
        gChosenSessionGuid = gSessionList[session].guid;
        uint32_t id = 0;
        if (FAILED(CommOpenSessionJoin(gChosenSessionGuid))) {
            DebugMessageBox("DPlayOpenSession failed \n");
        } else if (FAILED(CommCreatePlayer(&id, gPlayerName, nullptr, nullptr, 0))) {
            DebugMessageBox("DPlayCreatePlayer failed \n");
        } else {
            gPlayerID = static_cast<int32_t>(id);
            gIsHost = 0;
            joined = true;
        }
    }
    DebugMessageBox(joined ? "Success in JoinSession \n" : "join session failed \n");
}

void ShowSessionPlayers() {
    FreeConnectionList();
    CommEnumPlayers(gChosenSessionGuid, PlayerFound, nullptr, 0);
    ChooseFromList();
}

uint8_t StartFromAddress(const char* playerName, const char* sessionName, const char* hostAddress) {
    if (playerName == nullptr || sessionName == nullptr || hostAddress == nullptr) return 0;
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", playerName);
    std::snprintf(gSessionName, sizeof gSessionName, "%s", sessionName);
    void* address = nullptr;
    DWORD size = 0;
    if (!CreateINetAddress(hostAddress, &address, &size)) return 0;
    CommRelease();
    const HRESULT hr = CommCreate(address, size);
    MemFree(address);
    if (FAILED(hr)) return 0;
    return JoinSessionString(gSessionName);
}

void ResetSessionState() {
    CommRelease();
    FreeConnectionList();
    gNetworkGame = 0;
    gPlayerID = 0;
    // It may point into the list just freed.
    gChosenSessionGuid = nullptr;
    MemFree(gHostConnection);
    gHostConnection = nullptr;
    gHostConnectionSize = 0;
}
