// Helpers of the session service's tests: sessions connected over loopback,
// hosting and joining, waiting for messages in real time, reading system
// messages, and a raw client that speaks the wire format by hand.
#pragma once

#include "platform/session.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace session_test {

// The application of this test process, so parallel tests never meet.
GUID TestApplication();
// Moves the port range to one of this process's own.
void UseFreshPorts();
SessionDesc Desc(const char* name, DWORD maxPlayers, const char* password = "1.0",
                 DWORD flags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST);

// A session object and its local player; `owner` releases it.
struct Peer {
    plat::Session* session = nullptr;
    DPID id = 0;
    std::shared_ptr<plat::Session> owner;
};
// A session object whose connection leads to `host` (empty: this machine and the network).
Peer Connect(const char* host);
Peer HostSession(const char* name, DWORD maxPlayers, DWORD flags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST);
std::vector<SessionDesc> Enumerate(plat::Session* session, const SessionDesc& asked = Desc("", 0));
bool CollectSessions(const SessionDesc* desc, DWORD* timeout, DWORD flags, void* context);
// Opens the enumerated session and creates the player.
HRESULT Join(Peer* peer, const SessionDesc& found, const char* name);

struct Received {
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> bytes;
};
// The next message within `ms` of real time; a failure of the test when none comes.
Received Next(plat::Session* session, int ms = 5000);
// Nothing arrives within `ms`.
bool Quiet(plat::Session* session, int ms = 200);
bool WaitForQueued(plat::Session* session, int ms = 5000);
DWORD SystemType(const Received& r);
DPID SystemPlayer(const Received& r);
const char* SystemName(const Received& r);
std::string Text(const Received& r);
HRESULT SendText(const Peer& from, DPID to, const std::string& text);
std::set<DPID> Players(plat::Session* session);

// Joins a session on this machine by hand and creates a player, then does
// only what the test tells it to (it sends no keep-alive).
class RawClient {
public:
    RawClient();
    ~RawClient();
    bool JoinAndCreate(const GUID& application, const char* password, const char* name);
    void Write(const std::vector<uint8_t>& bytes);
    DPID id() const { return id_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    DPID id_ = 0;
};

}  // namespace session_test
