// What an IRC server sends to the chat socket, arbitrary bytes after a
// normal login and join: lines split anywhere, unknown and malformed
// commands, members coming and going, and data and property answers from
// them. Every message the socket and channel hand out is taken and freed, and
// every member announced is asked for its properties, so that answers to
// them are parsed too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "chat/chatsock/objects.h"

namespace {

using chatsock::SocketObject;

void Feed(SocketObject* socket, std::string_view text) { socket->Input(text.data(), text.size()); }

// Takes every waiting message; remembers the channel when it comes.
void Drain(SocketObject* socket, ChatChannel*& channel) {
    static const uint16_t kAsk[2] = {CHATPROP_USER_ID, CHATPROP_NAME};
    ChatMsg* msg = nullptr;
    while (socket->vtbl->WaitMessage(socket, &msg, 0) == 0) {
        if (msg->type == CHATMSG_ADD_CHANNEL && channel == nullptr) {
            channel = msg->channel;
            channel->vtbl->AddRef(channel);
        }
        HrFreeMsg(msg);
    }
    while (channel != nullptr && channel->vtbl->WaitMessage(channel, &msg, 0) == 0) {
        if (msg->type == CHATMSG_ADD_MEMBER) msg->member->vtbl->RequestProperties(msg->member, kAsk, 2);
        if (msg->type == CHATMSG_PROPERTY) {
            const void* value = nullptr;
            msg->properties->vtbl->GetValue(msg->properties, &value, 1);
            msg->properties->vtbl->GetValue(msg->properties, &value, 2);
        }
        HrFreeMsg(msg);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* socket = new SocketObject();
    socket->OpenOnSink([](std::string_view) {});
    ChatChannel* channel = nullptr;

    ChatLoginRecord login{};
    login.size = sizeof login;
    login.version = 1;
    login.nickname = "me";
    socket->vtbl->Login(socket, &login);
    Feed(socket, ":srv 001 me :Welcome\r\n");
    Drain(socket, channel);
    ChatChannelRecord record{};
    record.size = sizeof record;
    record.version = 1;
    record.name = "#c";
    socket->vtbl->CreateChannel(socket, &record);
    Feed(socket, ":me!u@h JOIN :#c\r\n:srv 353 me = #c :@me bob +carol\r\n:srv 366 me #c :End\r\n");
    Drain(socket, channel);

    // One line at a time, so that no queue fills while nobody takes from it.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const size_t take = end == std::string_view::npos ? input.size() : end + 1;
        Feed(socket, input.substr(0, take));
        input.remove_prefix(take);
        Drain(socket, channel);
    }

    if (channel != nullptr) {
        channel->vtbl->Leave(channel, nullptr);
        channel->vtbl->Release(channel);
    }
    socket->vtbl->Close(socket);
    socket->vtbl->Release(socket);
    return 0;
}
