/*
 * Builds the messages handed to waiters. MakeMessage creates one of a given type, Hold and SetData
 * fill it in, and the destructor gives back the references Hold took.
 */
#include "chat/chatsock/message.h"

#include "chat/chatsock/objects.h"

namespace chatsock {

Message::Message() : ChatMsg() {}

Message::~Message() {
    if (heldObject) heldObject->Release();
    if (heldProperties) heldProperties->Release();
}

void Message::Hold(ChannelObject* c) {
    channel = c;
    heldObject = c;
    c->AddRef();
}

void Message::Name(ChannelObject* c) { channel = c; }

void Message::Hold(MemberObject* m) {
    member = m;
    // Channel and member share this one slot, so a message holds one or the other.
    heldObject = m;
    m->AddRef();
}

void Message::Hold(PropertySetObject* set) {
    properties = set;
    heldProperties = set;
    set->AddRef();
}

void Message::SetData(const uint8_t* bytes, size_t size) {
    storage.assign(bytes, bytes + size);
    // The extra zero ends text for C callers and is not counted in length.
    storage.push_back(0);
    data = storage.data();
    length = uint32_t(size);
}

MessagePtr MakeMessage(uint8_t type) {
    auto msg = std::make_unique<Message>();
    msg->type = type;
    return msg;
}

MessagePtr MakeError(ChatResult code) {
    auto msg = MakeMessage(CHATMSG_ERROR);
    msg->code = code;
    return msg;
}

}  // namespace chatsock
