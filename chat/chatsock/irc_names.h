// Checks on the names and texts a caller hands over before they go into an
// IRC line, so that no caller can end a line early or smuggle a command in.
// Each returns 0 or the failure code for that text.
#pragma once

#include <string_view>

#include "chat/chatsock/chatsock.h"

namespace chatsock {

ChatResult CheckNick(std::string_view nick);
ChatResult CheckUser(std::string_view user);
ChatResult CheckRealName(std::string_view text);
ChatResult CheckChannelName(std::string_view name);
ChatResult CheckChannelKey(std::string_view key);
ChatResult CheckTopic(std::string_view topic);

// Whether a nickname the server names can stand as the target of a line we
// send (no spaces, commas or control characters, not a channel); servers
// allow more than RFC 2812's nicknames, so this is looser than CheckNick.
bool UsableNick(std::string_view nick);

}  // namespace chatsock
