// The C interface tables of the four objects and the two entry points.
#include <cstring>

#include "chat/chatsock/message.h"
#include "chat/chatsock/objects.h"

namespace chatsock {

namespace {

bool SameGuid(const ChatGuid* a, const ChatGuid& b) { return a && std::memcmp(a, &b, sizeof b) == 0; }

// The casts are unchecked and rely on each interface pointer belonging to the matching object
// class. Overloading on the pointer type lets the templates below serve all four interfaces.
SocketObject* Self(ChatSocket* s) { return static_cast<SocketObject*>(s); }
ChannelObject* Self(ChatChannel* c) { return static_cast<ChannelObject*>(c); }
MemberObject* Self(ChatMember* m) { return static_cast<MemberObject*>(m); }
PropertySetObject* Self(ChatPropertySet* p) { return static_cast<PropertySetObject*>(p); }

// Instantiated per interface, this yields a plain function whose signature fits the table slot.
template <class C>
uint32_t AddRefOf(C* self) {
    return Self(self)->AddRef();
}
template <class C>
uint32_t ReleaseOf(C* self) {
    return Self(self)->Release();
}

// The socket is the only object with an interface one may ask for.
ChatResult SocketQuery(ChatSocket* self, const ChatGuid* iid, void** out) {
    // Only a null out is rejected before anything is written; from the next line on, a failed
    // query leaves the caller with a null pointer.
    if (out == nullptr) return CS_E_NO_DATA;
    *out = nullptr;
    if (!SameGuid(iid, CHATSOCK_IID_SOCKET)) return CS_E_NOT_FOUND;
    // The pointer handed out carries its own reference, which the caller gives back with Release.
    Self(self)->AddRef();
    *out = self;
    return 0;
}

// Clears out even though it always fails, so a caller that ignores the result finds null and not a
// stale pointer.
template <class C>
ChatResult NoQuery(C*, const ChatGuid*, void** out) {
    if (out) *out = nullptr;
    return CS_E_NOT_FOUND;
}

}  // namespace

// Callers reach the methods through their position in the table, so entries must keep their
// places. C++ also requires designated initializers to follow the declaration order of the struct.
// The reserved members are value-initialised and merely hold the places between the methods. The
// lambdas capture nothing, which is what lets them convert to function pointers.
const ChatSocketVtbl kSocketVtbl = {
    .QueryInterface = SocketQuery,
    .AddRef = AddRefOf<ChatSocket>,
    .Release = ReleaseOf<ChatSocket>,
    .Connect = [](ChatSocket* s, const char* server) { return Self(s)->Connect(server); },
    .Close = [](ChatSocket* s) { return Self(s)->Close(); },
    .reserved5 = {},
    .Login = [](ChatSocket* s, const ChatLoginRecord* r) { return Self(s)->Login(r); },
    .reserved10 = {},
    .CreateChannel = [](ChatSocket* s, const ChatChannelRecord* r) { return Self(s)->CreateChannel(r); },
    .reserved14 = {},
    .WaitMessage = [](ChatSocket* s, ChatMsg** out, int32_t ms) { return Self(s)->Wait(out, ms); },
};

// Each entry only forwards to the object's method and passes its result through; argument checks
// are left to that method. WaitMessage maps to Wait, as in the socket's table.
const ChatChannelVtbl kChannelVtbl = {
    .QueryInterface = NoQuery<ChatChannel>,
    .AddRef = AddRefOf<ChatChannel>,
    .Release = ReleaseOf<ChatChannel>,
    .reserved3 = {},
    .OwnMember = [](ChatChannel* c, ChatMember** out) { return Self(c)->OwnMember(out); },
    .reserved7 = {},
    .SendData = [](ChatChannel* c, const void* data, uint32_t n) { return Self(c)->SendData(data, n); },
    .reserved26 = {},
    .Leave = [](ChatChannel* c, const char* reason) { return Self(c)->Leave(reason); },
    .WaitMessage = [](ChatChannel* c, ChatMsg** out, int32_t ms) { return Self(c)->Wait(out, ms); },
};

// QueryInterface refuses every id here, so a member is reached only through pointers of its own
// interface type.
const ChatMemberVtbl kMemberVtbl = {
    .QueryInterface = NoQuery<ChatMember>,
    .AddRef = AddRefOf<ChatMember>,
    .Release = ReleaseOf<ChatMember>,
    .GetName = [](ChatMember* m, const char** name, uint32_t* n) { return Self(m)->GetName(name, n); },
    .reserved4 = {},
    .SendData = [](ChatMember* m, const void* data, uint32_t n) { return Self(m)->SendData(data, n); },
    .reserved16 = {},
    .SetUserPointer = [](ChatMember* m, void* p) { return Self(m)->SetUserPointer(p); },
    .GetUserPointer = [](ChatMember* m, void** out) { return Self(m)->GetUserPointer(out); },
    .reserved27 = {},
    .RequestProperties = [](ChatMember* m, const uint16_t* ids,
                            uint32_t n) { return Self(m)->RequestProperties(ids, n); },
};

// GetValue takes the output pointer before the index, and the lambda keeps that order when
// forwarding.
const ChatPropertySetVtbl kPropertySetVtbl = {
    .QueryInterface = NoQuery<ChatPropertySet>,
    .AddRef = AddRefOf<ChatPropertySet>,
    .Release = ReleaseOf<ChatPropertySet>,
    .reserved3 = nullptr,
    .GetValue = [](ChatPropertySet* p, const void** value, uint32_t index) { return Self(p)->GetValue(value, index); },
};

}  // namespace chatsock

// Both ids must match, and a mismatch in either gives the same CS_E_WRONG_VERSION with *out
// already null.
extern "C" CHATSOCK_API ChatResult HrCreateChatSocket(const ChatGuid* clsid, const ChatGuid* iid, ChatSocket** out) {
    if (out == nullptr) return CS_E_NO_DATA;
    *out = nullptr;
    if (!chatsock::SameGuid(clsid, CHATSOCK_CLSID) || !chatsock::SameGuid(iid, CHATSOCK_IID_SOCKET)) {
        return CS_E_WRONG_VERSION;
    }
    *out = new chatsock::SocketObject();
    return 0;
}

// The cast back to Message makes delete run that type's destructor. A null msg stays null through
// the cast and deleting it does nothing, so the call still returns 0. A message may be freed only
// once.
extern "C" CHATSOCK_API ChatResult HrFreeMsg(ChatMsg* msg) {
    delete static_cast<chatsock::Message*>(msg);
    return 0;
}
