// The chat socket on its own, fed server lines by hand on one thread: what it
// hands out and what it sends back, with no server and no timing involved.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "chat/chatsock/objects.h"

namespace {

using chatsock::SocketObject;

class ChatSocketOnSink : public ::testing::Test {
protected:
    void SetUp() override {
        socket_->OpenOnSink([this](std::string_view line) { sent_.emplace_back(line); });
        ChatLoginRecord login{};
        login.size = sizeof login;
        login.version = 1;
        login.nickname = "me";
        ASSERT_EQ(socket_->vtbl->Login(socket_, &login), 0);
        Feed(":srv 001 me :Welcome");
        ASSERT_EQ(NextSocketMessage(), CHATMSG_LOGIN);
        ChatChannelRecord record{};
        record.size = sizeof record;
        record.version = 1;
        record.name = "#c";
        ASSERT_EQ(socket_->vtbl->CreateChannel(socket_, &record), 0);
        Feed(":me!u@h JOIN :#c");
        ChatMsg* msg = nullptr;
        ASSERT_EQ(socket_->vtbl->WaitMessage(socket_, &msg, 0), 0);
        ASSERT_EQ(msg->type, CHATMSG_ADD_CHANNEL);
        channel_ = msg->channel;
        channel_->vtbl->AddRef(channel_);
        HrFreeMsg(msg);
    }

    void TearDown() override {
        if (channel_) channel_->vtbl->Release(channel_);
        socket_->vtbl->Close(socket_);
        socket_->vtbl->Release(socket_);
    }

    void Feed(const std::string& line) {
        const std::string all = line + "\r\n";
        socket_->Input(all.data(), all.size());
    }

    // The type of the next socket message, freed; 0 when none waits.
    int NextSocketMessage() {
        ChatMsg* msg = nullptr;
        if (socket_->vtbl->WaitMessage(socket_, &msg, 0) != 0) return 0;
        const int type = msg->type;
        HrFreeMsg(msg);
        return type;
    }

    SocketObject* socket_ = new SocketObject();
    ChatChannel* channel_ = nullptr;
    std::vector<std::string> sent_;
};

// The server confirms a leave after the application has let go of the
// channel: the socket drops the last reference and the channel must not be
// touched after that (the sanitizers see its lock used after it was freed).
TEST_F(ChatSocketOnSink, AConfirmedLeaveAfterTheLastHolderLetGo) {
    ASSERT_EQ(channel_->vtbl->Leave(channel_, nullptr), 0);
    EXPECT_EQ(sent_.back(), "PART #c");
    channel_->vtbl->Release(channel_);
    channel_ = nullptr;
    Feed(":me!u@h PART #c");
    Feed(":srv 001 me :Welcome");  // still reading after the channel went
    EXPECT_EQ(NextSocketMessage(), 0);
}

}  // namespace
