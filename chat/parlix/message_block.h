// The blocks posted to the application and how they get there.
#pragma once

#include <cstdint>

#include "chat/parlix/parlix.h"

// A zero-filled block with room for n bytes after the header, whose length
// field holds n; null when it cannot be allocated.
ChatMessageBlock* AllocAppMessage(uint32_t n);
// Hands the block to the application's post target; a refused block is freed.
void PostAppMessage(ChatMessageBlock* block);
// Posts an error block carrying code.
void senderrormessage(int32_t code);
void FreeAppMessage(ChatMessageBlock* block);
