/*
 * Implements a channel member and the property set that answers a question about one. Sends and
 * property requests become PRIVMSG lines to the member's current nickname and go to the shared
 * connection. RequestProperties notes which ids were asked for and under which name; the reader
 * side collects that note once through TakeRequest and builds a PropertySetObject from it. Names
 * and the open request are guarded by mutex_, while the gone flag and the user pointer are
 * atomics.
 */
#include <algorithm>

#include "chat/chatsock/irc_message.h"
#include "chat/chatsock/objects.h"

namespace chatsock {

namespace {

constexpr uint32_t kMaxPropertiesPerRequest = 2;

bool KnownProperty(uint16_t id) { return id == CHATPROP_USER_ID || id == CHATPROP_NAME; }

}  // namespace

MemberObject::MemberObject(std::shared_ptr<Connection> connection, std::string name)
    : connection_(std::move(connection)), names_{std::move(name)} {
    vtbl = &kMemberVtbl;
}

ChatResult MemberObject::GetName(const char** name, uint32_t* length) const {
    if (name == nullptr) return CS_E_NO_DATA;
    std::lock_guard lock(mutex_);
    *name = names_.back().c_str();
    if (length) *length = uint32_t(names_.back().size());
    return 0;
}

std::string MemberObject::Name() const {
    std::lock_guard lock(mutex_);
    return names_.back();
}

bool MemberObject::NameIs(std::string_view nick) const {
    std::lock_guard lock(mutex_);
    return IrcEqual(names_.back(), nick);
}

void MemberObject::Rename(std::string name) {
    std::lock_guard lock(mutex_);
    // Appending to a deque leaves its existing strings where they are, so a pointer GetName gave
    // out earlier still reads the old name.
    names_.push_back(std::move(name));
}

ChatResult MemberObject::SendData(const void* data, uint32_t length) {
    if (gone_) return CS_E_UNKNOWN_RECIPIENT;
    std::vector<std::string> lines;
    const ChatResult r = BuildDataLines("PRIVMSG", Name(), connection_->PrefixReserve(),
                                        static_cast<const uint8_t*>(data), length, lines);
    return r != 0 ? r : connection_->SendBlock(std::move(lines));
}

ChatResult MemberObject::SetUserPointer(void* pointer) {
    userPointer_ = pointer;
    return 0;
}

ChatResult MemberObject::GetUserPointer(void** out) const {
    if (out == nullptr) return CS_E_NO_DATA;
    *out = userPointer_;
    return 0;
}

ChatResult MemberObject::RequestProperties(const uint16_t* ids, uint32_t count) {
    if (ids == nullptr || count == 0) return CS_E_NO_DATA;
    if (count > kMaxPropertiesPerRequest) return CS_E_MAX_PROPERTIES;
    if (!std::all_of(ids, ids + count, KnownProperty)) return CS_E_NOT_MEMBER_PROPERTY;
    if (gone_) return CS_E_UNKNOWN_RECIPIENT;
    std::string name;
    {
        std::lock_guard lock(mutex_);
        // Only one request is open at a time: a second one before the answer replaces the ids and
        // the name of the first.
        requested_.assign(ids, ids + count);
        askedName_ = name = names_.back();
        requestOpen_ = true;
    }
    // The line carries no ids, since the other side answers the same way whatever was asked;
    // requested_ alone remembers them.
    return connection_->SendControl("PRIVMSG " + name + " :\x01" + std::string(kPropertyTag) + "\x01");
}

bool MemberObject::TakeRequest(std::vector<uint16_t>& ids, std::string& askedName) {
    std::lock_guard lock(mutex_);
    if (!requestOpen_) return false;
    // Closing the request here makes a repeated answer find nothing to take.
    requestOpen_ = false;
    ids = requested_;
    askedName = askedName_;
    return true;
}

PropertySetObject::PropertySetObject(std::vector<uint16_t> ids, uint32_t userId, std::string name)
    : ids_(std::move(ids)), userId_(userId), name_(std::move(name)) {
    vtbl = &kPropertySetVtbl;
}

ChatResult PropertySetObject::GetValue(const void** value, uint32_t index) const {
    if (value == nullptr) return CS_E_NO_DATA;
    *value = nullptr;
    // The index counts from 1: with two ids, 1 and 2 are valid, while 0 and 3 end the listing with
    // a null value.
    if (index < 1 || index > ids_.size()) return CS_E_NO_MORE_PROPERTIES;
    if (ids_[index - 1] == CHATPROP_USER_ID) {
        *value = &userId_;
    } else {
        *value = name_.c_str();
    }
    return 0;
}

}  // namespace chatsock
