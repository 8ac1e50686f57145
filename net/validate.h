// The check of every game message from the wire before anything of it is
// played: its size against its type, its sender (the slot the session says
// it comes from, what that slot may send and when), and every player, unit,
// equipment, hex, power and text field against its table. One function per
// type; each says why it refuses, and a refused message changes nothing.
#pragma once

#include "net/message_types.h"

#include <cstdint>

// Who sent a message: the player slot its session id holds, -1 none (a
// player that joined and has no slot yet, or one that left).
struct MessageSender {
    int32_t slot;
    bool isHost;  // the slot's entry is the host's
};

// Null when the payload of `type` (of `size` bytes) may be played, else the
// reason it may not.
const char* CheckGameMessage(int32_t type, int32_t size, const uint8_t* payload, const MessageSender& sender);

// A file name a peer may name: not empty, at most `maxLength` characters, no
// folder separator, drive, "..", or control character, ending in `extension`
// (any case).
bool IsPlainFileName(const char* name, int32_t maxLength, const char* extension);
