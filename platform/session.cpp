// What every session object shares: connection addresses (built by the lobby,
// read by InitializeConnection), the one connection and provider offered, the
// typed "host:port" text, the port range, player data and the factory that
// gives the network service or a test's in-process one.
#include "platform/session.h"

#include "platform/session_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace plat {
namespace {

// An address is a sequence of elements: the 16-byte type, a u32 size, the data.
constexpr DWORD kElementHead = sizeof(GUID) + sizeof(uint32_t);

// Held just long enough to copy or replace gFactory, never while a factory runs.
std::mutex gFactoryMutex;
// While this is empty, CreateSession builds the network session.
std::function<Session*()> gFactory;

// Keeps no state: the address calls work on the caller's buffers alone. The private destructor
// leaves Release as the way to end an object, so it has to come from new, as in CreateLobby.
class AddressLobby final : public Lobby {
public:
    void Release() override { delete this; }
    HRESULT CreateAddress(const GUID* provider, const GUID* type, const void* data, DWORD dataSize, void* address,
                          DWORD* size) override {
        if (provider == nullptr || type == nullptr) return DPERR_INVALIDPARAMS;
        // The provider becomes an element of its own, so the size is 20 + 16 bytes for it and 20 +
        // dataSize for the other. Host text of 3 bytes, terminator included, gives 59.
        const AddressElement elements[2] = {{kAddressTypeServiceProvider, provider, sizeof(GUID)},
                                            {*type, data, dataSize}};
        return CreateCompoundAddress(elements, 2, address, size);
    }
    HRESULT CreateCompoundAddress(const AddressElement* elements, DWORD count, void* address, DWORD* size) override {
        if (elements == nullptr || count == 0 || size == nullptr) return DPERR_INVALIDPARAMS;
        DWORD total = 0;
        // The first pass checks and measures every element, so nothing is written to the address
        // until all of them are valid and the buffer is large enough.
        for (DWORD i = 0; i < count; ++i) {
            if (elements[i].size > 0 && elements[i].data == nullptr) return DPERR_INVALIDPARAMS;
            if (elements[i].size > 4096) return DPERR_INVALIDPARAMS;
            total += kElementHead + elements[i].size;
        }
        if (address == nullptr || *size < total) {
            *size = total;
            return DPERR_BUFFERTOOSMALL;
        }
        auto* out = static_cast<uint8_t*>(address);
        for (DWORD i = 0; i < count; ++i) {
            // Elements are packed without padding, so after data of odd length the next head is
            // unaligned; memcpy copes with that where a cast pointer would not.
            std::memcpy(out, &elements[i].type, sizeof(GUID));
            const uint32_t n = elements[i].size;
            std::memcpy(out + sizeof(GUID), &n, sizeof n);
            // An element of size 0 may have a null data pointer, which must not reach memcpy.
            if (n > 0) std::memcpy(out + kElementHead, elements[i].data, n);
            out += kElementHead + n;
        }
        *size = total;
        return DP_OK;
    }
    HRESULT Connect(DWORD, Session** session) override {
        // Cleared so that a caller ignoring the result does not go on with a stale pointer.
        if (session != nullptr) *session = nullptr;
        return DPERR_NOTLOBBIED;
    }
    HRESULT GetConnectionSettings(DWORD, void*, DWORD* size) override {
        if (size != nullptr) *size = 0;
        return DPERR_NOTLOBBIED;
    }
    HRESULT SetConnectionSettings(DWORD, DWORD, const void*) override { return DPERR_NOTLOBBIED; }

private:
    ~AddressLobby() override = default;
};

}  // namespace

HRESULT CreateSession(Session** session) {
    if (session == nullptr) return DPERR_INVALIDPARAMS;
    std::function<Session*()> factory;
    {
        // Copy under the lock and call after it: a factory that itself calls SetSessionFactory
        // would otherwise lock the same mutex twice on one thread.
        std::lock_guard lock(gFactoryMutex);
        factory = gFactory;
    }
    *session = factory ? factory() : NewNetworkSession();
    return *session != nullptr ? DP_OK : DPERR_OUTOFMEMORY;
}

HRESULT CreateLobby(Lobby** lobby) {
    if (lobby == nullptr) return DPERR_INVALIDPARAMS;
    *lobby = new AddressLobby();
    return DP_OK;
}

void SetSessionFactory(std::function<Session*()> factory) {
    std::lock_guard lock(gFactoryMutex);
    gFactory = std::move(factory);
}

HRESULT EnumServiceProviders(EnumProvidersCallback callback, void* context) {
    if (callback == nullptr) return DPERR_INVALIDPARAMS;
    // With a single provider to report, the callback's answer to go on or stop changes nothing.
    callback(&kServiceProviderTcp, kTcpConnectionName, context);
    return DP_OK;
}

HRESULT ListConnections(EnumConnectionsCallback callback, void* context) {
    if (callback == nullptr) return DPERR_INVALIDPARAMS;
    // These 36 bytes, a 20-byte head and the provider GUID, are an address ParseConnectionAddress
    // accepts. They lie on the stack, so a callback that needs them later must copy them.
    uint8_t address[kElementHead + sizeof(GUID)];
    std::memcpy(address, &kAddressTypeServiceProvider, sizeof(GUID));
    const uint32_t n = sizeof(GUID);
    std::memcpy(address + sizeof(GUID), &n, sizeof n);
    std::memcpy(address + kElementHead, &kServiceProviderTcp, sizeof(GUID));
    callback(&kServiceProviderTcp, address, sizeof address, kTcpConnectionName, 0, context);
    return DP_OK;
}

// Walks the elements and collects the result in a local, so *out stays untouched on failure. A
// provider element is required, host text is optional and elements of other types are stepped
// over. If host text occurs twice, the later one counts.
HRESULT ParseConnectionAddress(const void* address, DWORD size, ParsedAddress* out) {
    if (address == nullptr || size == 0) return DPERR_INVALIDPARAMS;
    const auto* p = static_cast<const uint8_t*>(address);
    bool haveProvider = false;
    ParsedAddress parsed;
    DWORD at = 0;
    while (at < size) {
        if (size - at < kElementHead) return DPERR_INVALIDPARAMS;
        GUID type;
        uint32_t n = 0;
        std::memcpy(&type, p + at, sizeof type);
        std::memcpy(&n, p + at + sizeof(GUID), sizeof n);
        at += kElementHead;
        // Compared with the bytes left, because at + n could wrap for a huge n. The head check
        // above keeps at from passing size.
        if (n > size - at) return DPERR_INVALIDPARAMS;
        const uint8_t* data = p + at;
        if (SameGuid(type, kAddressTypeServiceProvider)) {
            if (n != sizeof(GUID)) return DPERR_INVALIDPARAMS;
            GUID provider;
            std::memcpy(&provider, data, sizeof provider);
            if (!SameGuid(provider, kServiceProviderTcp)) return DPERR_UNAVAILABLE;
            haveProvider = true;
        } else if (SameGuid(type, kAddressTypeINet)) {
            // The host text with its terminator.
            if (n == 0 || std::memchr(data, 0, n) == nullptr) return DPERR_INVALIDPARAMS;
            char host[256];
            // The terminator found above keeps the text scan inside this element. The buffer takes
            // a host of up to 255 characters.
            if (!SplitHostPort(reinterpret_cast<const char*>(data), host, sizeof host, &parsed.port)) {
                return DPERR_INVALIDPARAMS;
            }
            parsed.host = host;
        }
        at += n;
    }
    if (!haveProvider) return DPERR_INVALIDPARAMS;
    *out = parsed;
    return DP_OK;
}

uint16_t SessionBasePort() {
    const char* text = std::getenv("VELMAR_SESSION_PORT");
    if (text != nullptr && *text != '\0') {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        // The whole text must be a number, and the range must fit below the end of the ports: the
        // highest base, 65527, has its eighth port at 65534. A number too large for long comes
        // back as its limit and is refused here as well, which leaves the default.
        if (*end == '\0' && v >= 1 && v <= 65535 - kSessionPortCount) return static_cast<uint16_t>(v);
    }
    return kDefaultSessionPort;
}

// Trims blanks at both ends, then splits at the first colon. "example:28761" has length 13, its
// colon at 7 and 5 digits after it. Null or blank text succeeds with an empty host and port 0.
bool SplitHostPort(const char* text, char* host, size_t hostSize, uint16_t* port) {
    if (host == nullptr || hostSize == 0 || port == nullptr) return false;
    host[0] = '\0';
    *port = 0;
    if (text == nullptr) return true;
    while (*text == ' ') ++text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    const char* colon = std::find(text, text + length, ':');
    size_t hostLength = length;
    if (colon != text + length) {
        hostLength = static_cast<size_t>(colon - text);
        const char* digits = colon + 1;
        const size_t count = length - hostLength - 1;
        // Five digits give at most 99999, so value cannot overflow before its range check.
        if (hostLength == 0 || count == 0 || count > 5) return false;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            // A second colon ends here too, since it is not a digit.
            if (digits[i] < '0' || digits[i] > '9') return false;
            value = value * 10 + static_cast<uint32_t>(digits[i] - '0');
        }
        if (value == 0 || value > 65535) return false;
        *port = static_cast<uint16_t>(value);
    }
    // One byte more than the host, for the terminator.
    if (hostLength + 1 > hostSize) return false;
    for (size_t i = 0; i < hostLength; ++i) {
        if (text[i] == ' ') return false;
    }
    std::memcpy(host, text, hostLength);
    host[hostLength] = '\0';
    return true;
}

// A null buffer asks for the size. For an entry that is stored but empty, that still answers
// DPERR_BUFFERTOOSMALL, with size 0.
HRESULT PlayerDataStore::Get(DPID id, void* data, DWORD* size) {
    if (size == nullptr) return DPERR_INVALIDPARAMS;
    std::lock_guard lock(mutex_);
    const auto it = data_.find(id);
    if (it == data_.end()) {
        *size = 0;
        return DPERR_INVALIDPLAYER;
    }
    if (data == nullptr || *size < it->second.size()) {
        *size = static_cast<DWORD>(it->second.size());
        return DPERR_BUFFERTOOSMALL;
    }
    if (!it->second.empty()) std::memcpy(data, it->second.data(), it->second.size());
    *size = static_cast<DWORD>(it->second.size());
    return DP_OK;
}

// Replaces what was stored for the id. Size 0 keeps an empty entry, so Get then finds the id
// instead of reporting DPERR_INVALIDPLAYER. Id 0 is refused because it means the system sender or
// all players; other ids are not checked against a session.
HRESULT PlayerDataStore::Set(DPID id, const void* data, DWORD size) {
    if (id == 0 || (size > 0 && data == nullptr) || size > kMaxSessionMessage) return DPERR_INVALIDPARAMS;
    std::lock_guard lock(mutex_);
    const auto* p = static_cast<const uint8_t*>(data);
    data_[id].assign(p, p + size);
    return DP_OK;
}

}  // namespace plat
