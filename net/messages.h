// The game-message layer.
#pragma once

// Takes every waiting network message and plays it; nothing without a session.
void ReceiveMessages();
