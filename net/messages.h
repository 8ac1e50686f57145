// The game-message layer.
#pragma once

#include <cstdint>

// Set while a received message is being played.
extern uint8_t gInMessage;

// Takes every waiting network message and plays it; nothing without a session.
void ReceiveMessages();
