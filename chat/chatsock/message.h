// The messages the socket and channel hand out: a ChatMsg that owns its data
// and holds a reference on the object and property set it names.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "chat/chatsock/chatsock.h"
#include "chat/chatsock/ref_object.h"

namespace chatsock {

class ChannelObject;
class MemberObject;
class PropertySetObject;

struct Message : ChatMsg {
    Message();
    ~Message();
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    void Hold(ChannelObject* channel);
    // Names the channel without a reference: for messages in the channel's
    // own queue, whose waiter holds the channel (a reference there would keep
    // the channel alive through its own queue).
    void Name(ChannelObject* channel);
    void Hold(MemberObject* member);
    void Hold(PropertySetObject* set);
    void SetData(const uint8_t* bytes, size_t size);

    RefObject* heldObject = nullptr;
    RefObject* heldProperties = nullptr;
    std::vector<uint8_t> storage;  // the data plus one zero byte
};

using MessagePtr = std::unique_ptr<Message>;

MessagePtr MakeMessage(uint8_t type);
MessagePtr MakeError(ChatResult code);

}  // namespace chatsock
