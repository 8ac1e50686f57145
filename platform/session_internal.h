// What the session objects (network and in-process) share: the reading of a
// connection address, the one connection offered, the player data kept on
// this machine, and the network object's constructor. Not for the game.
#pragma once

#include "platform/session.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

struct ParsedAddress {
    std::string host;   // empty: this machine and the local network
    uint16_t port = 0;  // 0: the session port range
};
// DP_OK, DPERR_INVALIDPARAMS for a damaged address or host text,
// DPERR_UNAVAILABLE for a provider other than TCP/IP.
HRESULT ParseConnectionAddress(const void* address, DWORD size, ParsedAddress* out);
// Reports the TCP/IP connection (the only one) with its address.
HRESULT ListConnections(EnumConnectionsCallback callback, void* context);
// The short name of the TCP/IP connection.
constexpr const char* kTcpConnectionName = "Internet TCP/IP Connection";

// Player data: kept per id on this machine only (nothing reads it elsewhere).
class PlayerDataStore {
public:
    HRESULT Get(DPID id, void* data, DWORD* size);
    HRESULT Set(DPID id, const void* data, DWORD size);

private:
    std::mutex mutex_;
    std::map<DPID, std::vector<uint8_t>> data_;
};

Session* NewNetworkSession();

}  // namespace plat
