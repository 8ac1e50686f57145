// The blocks posted to the application and how they get there.
#pragma once

#include <cstdint>

#include "chat/parlix/parlix.h"

// A zero-filled block with room for n bytes after the header, whose length
// field holds n; null when it cannot be allocated.
ChatMessageBlock* AllocAppMessage(uint32_t n);
// Hands the block to the application's post target; a refused block is
// freed, and so is every block once the session has begun to close.
void PostAppMessage(ChatMessageBlock* block);
// Opens the post target to the threads' blocks, or shuts it: after the
// shutting returns, nothing more is posted.
void OpenPosting(const PlxPostTarget* target, uint32_t message);
void ShutPosting();
// Posts an error block carrying code, and the id of the member whose data
// caused it (0: none).
void senderrormessage(int32_t code, uint32_t userId = 0);
void FreeAppMessage(ChatMessageBlock* block);
