#include "chat/parlix/message_block.h"

#include <cstdlib>

#include "chat/parlix/debug_output.h"
#include "chat/parlix/session.h"

ChatMessageBlock* AllocAppMessage(uint32_t n) {
    auto* block = static_cast<ChatMessageBlock*>(std::calloc(1, sizeof(ChatMessageBlock) + size_t(n)));
    if (block != nullptr) block->length = n;
    return block;
}

void PostAppMessage(ChatMessageBlock* block) {
    const PlxPostTarget* target = gAppWindow;
    if (target->post(target->context, gAppMessageId, 0, block) == 0) {
        DebugOut("PostAppMessage: post refused, block freed\n");
        FreeAppMessage(block);
    }
}

void senderrormessage(int32_t code) {
    ChatMessageBlock* block = AllocAppMessage(0);
    if (block == nullptr) {
        DebugOut("senderrormessage: msg alloc fail\n");
        return;
    }
    block->kind = PLX_KIND_ERROR;
    block->isError = 1;
    block->value = uint32_t(code);
    PostAppMessage(block);
    DebugOut("senderrormessage: %d\n", code);
}

void FreeAppMessage(ChatMessageBlock* block) { std::free(block); }
