/*
 * Allocates the blocks and passes them to the application's post target. Target and message number
 * change together under one lock, which is also held during a post, so each block ends up either
 * taken by the application or freed here.
 */
#include "chat/parlix/message_block.h"

#include <cstdlib>
#include <mutex>

#include "chat/parlix/debug_output.h"

ChatMessageBlock* AllocAppMessage(uint32_t n) {
    auto* block = static_cast<ChatMessageBlock*>(std::calloc(1, sizeof(ChatMessageBlock) + size_t(n)));
    if (block != nullptr) block->length = n;
    return block;
}

namespace {

// Guards the post target, so that closing can wait out a post under way.
std::mutex gPostLock;
const PlxPostTarget* gPostTarget = nullptr;
uint32_t gPostMessage = 0;

}  // namespace

void OpenPosting(const PlxPostTarget* target, uint32_t message) {
    std::lock_guard lock(gPostLock);
    gPostTarget = target;
    gPostMessage = message;
}

void ShutPosting() {
    std::lock_guard lock(gPostLock);
    gPostTarget = nullptr;
    gPostMessage = 0;
}

void PostAppMessage(ChatMessageBlock* block) {
    // Held across the callback, so ShutPosting waits for a post in progress. The mutex is not
    // recursive: a callback that led back into this code's posting functions would deadlock.
    std::lock_guard lock(gPostLock);
    if (gPostTarget == nullptr) {
        DebugOut("PostAppMessage: session closing, block freed\n");
        FreeAppMessage(block);
        return;
    }
    // Once the post succeeds the application may already have released the block, so it must not
    // be touched afterwards.
    if (gPostTarget->post(gPostTarget->context, gPostMessage, 0, block) == 0) {
        DebugOut("PostAppMessage: post refused, block freed\n");
        FreeAppMessage(block);
    }
}

void senderrormessage(int32_t code, uint32_t userId) {
    ChatMessageBlock* block = AllocAppMessage(0);
    if (block == nullptr) {
        DebugOut("senderrormessage: msg alloc fail\n");
        return;
    }
    block->userId = userId;
    block->kind = PLX_KIND_ERROR;
    block->isError = 1;
    // The cast keeps the bit pattern, so a negative code such as 0x80046014 arrives unchanged.
    block->value = uint32_t(code);
    PostAppMessage(block);
    DebugOut("senderrormessage: %d\n", code);
}

void FreeAppMessage(ChatMessageBlock* block) { std::free(block); }
