// One Parlix client in the test process. The library keeps one session per
// load, so each instance loads a copy of libparlix.so of its own (all copies
// share the one chat-socket library); the instance is also the post target
// and keeps every block posted to it until it goes, then gives them back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "chat/parlix/parlix.h"

class ParlixInstance {
public:
    static constexpr uint32_t kMessage = 0x8123;

    // folder: where the copy of the library goes.
    ParlixInstance(const std::string& folder, int number);
    ~ParlixInstance();
    ParlixInstance(const ParlixInstance&) = delete;
    ParlixInstance& operator=(const ParlixInstance&) = delete;

    decltype(&PLX_Connect) Connect = nullptr;
    decltype(&PLX_Disconnect) Disconnect = nullptr;
    decltype(&PLX_UserSendData) UserSendData = nullptr;
    decltype(&PLX_ChanSendData) ChanSendData = nullptr;
    decltype(&PLX_ReleaseData) ReleaseData = nullptr;
    decltype(&PLX_GetErrorString) GetErrorString = nullptr;

    // PLX_Connect with versions {0, 1} and this instance as the post target.
    int32_t Join(const std::string& server, const std::string& nick, const std::string& channel);
    // Join, then waits for this session's login block; the local user id, or 0.
    uint32_t JoinAndWait(const std::string& server, const std::string& nick, const std::string& channel);

    // Each wait ends as soon as its block is there; the time-out only bounds
    // a failing test, so it is long enough for a loaded machine and the
    // servers' pacing.
    static constexpr int kWaitMs = 60000;

    // The n-th block (from 0) of this kind, waiting up to timeoutMs; null
    // when it does not come.
    const ChatMessageBlock* WaitFor(uint8_t kind, size_t n = 0, int timeoutMs = kWaitMs);
    // The first data block from userId whose data equals data.
    const ChatMessageBlock* WaitForData(uint32_t userId, const std::string& data, int timeoutMs = kWaitMs);
    // The n-th error block (from 0) with this code.
    const ChatMessageBlock* WaitForError(int32_t code, size_t n = 0, int timeoutMs = kWaitMs);
    size_t CountErrors(int32_t code);
    size_t Count(uint8_t kind);
    std::vector<const ChatMessageBlock*> Blocks(uint8_t kind);
    // A block's data as a string.
    static std::string Data(const ChatMessageBlock* block);
    const PlxPostTarget* Target() const { return &target_; }
    // Every block posted so far, in order.
    std::vector<const ChatMessageBlock*> All();
    // Blocks posted with a message number other than kMessage.
    int wrongMessages = 0;

private:
    static int Post(void* context, uint32_t message, uintptr_t wParam, void* block);

    void* handle_ = nullptr;
    PlxPostTarget target_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<ChatMessageBlock*> blocks_;
};

// Sets an environment variable while the object lives, restoring what was
// there: the chat socket reads its settings (CHATSOCK_PACING,
// CHATSOCK_TIMEOUTS) when it connects.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_;
};

// Pacing far above any test's needs, for servers of the tests' own.
inline constexpr const char* kUnpaced = "100000,100000,100000000,100000000";

// Threads of this process, counted from /proc.
size_t ThreadCount();
// The count once it equals expected (a joined thread may linger in /proc for
// a moment), or the last count after timeoutMs.
size_t ThreadCountSettled(size_t expected, int timeoutMs = 10000);
