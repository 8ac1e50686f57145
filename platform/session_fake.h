// An in-process session service for tests: the same interface as the network
// one, with every endpoint in this process and injectable faults (loss, delay,
// duplication, reordering, corruption of messages between players, and a
// player that falls silent). Time is the platform clock (timeGetTime), so the
// headless backend's virtual clock runs it deterministically. One thread.
#pragma once

#include "platform/session.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat::fake {

struct Faults {
    double loss = 0.0;       // chance that a message is lost
    double duplicate = 0.0;  // chance that it arrives twice
    double reorder = 0.0;    // chance that it overtakes the one queued before it
    double corrupt = 0.0;    // chance that one of its bytes arrives changed
    DWORD minDelay = 0;      // milliseconds before it can be received
    DWORD maxDelay = 0;
};

class Network {
public:
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // While installed, plat::CreateSession gives endpoints of this network.
    void Install();
    void Uninstall();
    // An endpoint for a test's own peer; the network releases it.
    Session* NewEndpoint();

    // Faults of messages between players (system messages have none), drawn
    // from a generator started at `seed`.
    void SetFaults(const Faults& faults, uint32_t seed);
    // The next n messages sent are lost, or corrupted, whatever the chances.
    void LoseNext(int n);
    void CorruptNext(int n);
    // The player says nothing more and hears nothing; after `silentMs` the
    // others see it destroyed, as the keep-alive finds a silent peer.
    void Silence(DPID id, DWORD silentMs = 3000);

    // Runs at the start of every Receive and WaitForMessage (not nested), so
    // a test's peers can answer the program while it waits.
    void SetIdleHook(std::function<void()> hook);

    // Counters of what passed between players.
    struct Counts {
        int sent = 0;
        int lost = 0;
        int duplicated = 0;
        int reordered = 0;
        int corrupted = 0;
    };
    Counts counts() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace plat::fake
