// parlix_echo: joins a channel through Parlix and sends every block of data
// it receives back to its sender, printing what happens.
//   parlix_echo <server[:port]> <nickname> <channel>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>

#include "chat/parlix/parlix.h"

namespace {

constexpr uint32_t kChatMessage = 0x8001;
std::atomic<bool> gStop{false};

// Blocks posted by the library's threads, taken by the main thread.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<ChatMessageBlock*> blocks;

    // Runs on the library's threads, with the inbox as its context. It returns 1 once the block is
    // queued; main releases the block later with PLX_ReleaseData.
    static int Post(void* context, uint32_t message, uintptr_t, void* block) {
        auto* inbox = static_cast<Inbox*>(context);
        if (message != kChatMessage) return 0;
        std::lock_guard lock(inbox->mutex);
        inbox->blocks.push_back(static_cast<ChatMessageBlock*>(block));
        inbox->arrived.notify_one();
        return 1;
    }

    ChatMessageBlock* Take() {
        std::unique_lock lock(mutex);
        // Null means that nothing came within 200 ms, which lets main look at gStop again. The
        // condition also covers blocks queued before the wait began and wake-ups without a block.
        if (!arrived.wait_for(lock, std::chrono::milliseconds(200), [&] { return !blocks.empty(); })) return nullptr;
        ChatMessageBlock* block = blocks.front();
        blocks.pop_front();
        return block;
    }
};

// A signal handler, so it just sets the flag; main does the closing.
void Stop(int) { gStop = true; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <server[:port]> <nickname> <channel>\n", argv[0]);
        return 2;
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    static const uint8_t kVersion[2] = {0, 1};
    Inbox inbox;
    // The library keeps the address of target and its threads post into inbox, so both have to
    // live until PLX_Disconnect has returned.
    const PlxPostTarget target{Inbox::Post, &inbox};
    const int32_t result = PLX_Connect(kVersion, kVersion, argv[1], argv[2], argv[2], argv[3], &target, kChatMessage);
    if (result != PLX_OK) {
        std::fprintf(stderr, "connect: %s\n", PLX_GetErrorString(result));
        return 1;
    }
    std::printf("connecting to %s as %s\n", argv[1], argv[2]);
    std::fflush(stdout);

    int status = 0;
    bool loggedIn = false;
    while (!gStop) {
        ChatMessageBlock* block = inbox.Take();
        if (block == nullptr) continue;
        switch (block->kind) {
            case PLX_KIND_LOGGED_IN:
                loggedIn = true;
                std::printf("joined %s as user %u\n", argv[3], block->userId);
                break;
            case PLX_KIND_DATA:
                std::printf("%u bytes from user %u\n", block->length, block->userId);
                // The id list is the one id inside the block, and the data lies there too, so the
                // block is released only after the send.
                PLX_UserSendData(1, &block->userId, PlxBlockData(block), block->length, 0);
                break;
            case PLX_KIND_MEMBER_LEFT:
                std::printf("user %u left\n", block->value);
                break;
            case PLX_KIND_ERROR:
                std::printf("error: %s\n", PLX_GetErrorString(int32_t(block->value)));
                // An error before login ends the program with status 1. Later ones are just
                // printed, since another member's bad data can cause them.
                if (!loggedIn) {
                    status = 1;
                    gStop = true;
                }
                break;
        }
        std::fflush(stdout);
        PLX_ReleaseData(block);
    }
    PLX_Disconnect();
    // Blocks that came after the last Take are still owed a release. Nothing is posted after the
    // disconnect, so the queue is read without its mutex.
    for (ChatMessageBlock* block : inbox.blocks) PLX_ReleaseData(block);
    return status;
}
