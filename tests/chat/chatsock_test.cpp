// The chat socket on its own, fed server lines by hand on one thread: what it
// hands out and what it sends back, with no server and no timing involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chatsock/objects.h"
#include "chat/chatsock/send_queue.h"
#include "chat/chatsock/settings.h"
#include "chat/chatsock/token_bucket.h"
#include "irc_peer.h"

namespace {

using chatsock::ChannelObject;
using chatsock::SendQueue;
using chatsock::SocketObject;
using chatsock::TokenBucket;
using std::chrono::milliseconds;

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

    // Every message waiting on the channel: their types, and the members
    // named by error messages.
    void DrainChannel(std::vector<int>& types, std::vector<std::string>& errorMembers,
                      std::vector<std::string>* data = nullptr) {
        ChatMsg* msg = nullptr;
        while (channel_->vtbl->WaitMessage(channel_, &msg, 0) == 0) {
            types.push_back(msg->type);
            if (msg->type == CHATMSG_ERROR && msg->member != nullptr) {
                const char* name = nullptr;
                msg->member->vtbl->GetName(msg->member, &name, nullptr);
                errorMembers.emplace_back(name);
            }
            if (msg->type == CHATMSG_DATA && data)
                data->emplace_back(reinterpret_cast<const char*>(msg->data), msg->length);
            HrFreeMsg(msg);
        }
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

// A server lists more members than the channel takes up, and every one of
// them opens a block of the largest size, to the channel and to us alone:
// the channel keeps its bounds and drops the oldest blocks, naming whose.
TEST_F(ChatSocketOnSink, ManyMembersOpeningMaximalBlocksStayWithinTheBounds) {
    constexpr int kListed = 1100;
    std::vector<int> types;
    std::vector<std::string> errorMembers;
    std::string names;
    for (int i = 1; i <= kListed; ++i) {
        names += "m" + std::to_string(i) + " ";
        if (i % 300 == 0 || i == kListed) {
            Feed(":srv 353 me = #c :" + names);
            names.clear();
        }
    }
    Feed(":srv 366 me #c :End");
    DrainChannel(types, errorMembers);
    auto* channel = static_cast<ChannelObject*>(channel_);
    EXPECT_EQ(std::count(types.begin(), types.end(), CHATMSG_ADD_MEMBER), 1024) << "me and 1023 others";
    EXPECT_EQ(std::count(types.begin(), types.end(), CHATMSG_ERROR), 1) << "said once";

    const std::string piece = Base64(std::string(300, 'p'));
    for (int i = 1; i < 1024; ++i) {
        const std::string from = ":m" + std::to_string(i) + "!u@h PRIVMSG ";
        Feed(from + "#c :\x01" + "CSDATA 8192 " + piece + "\x01");
        Feed(from + "me :\x01" + "CSDATA 8192 " + piece + "\x01");
        std::lock_guard lock(channel->mutex);
        ASSERT_LE(channel->reassemblyBytes, ChannelObject::kMaxReassemblyBytes) << i;
        if (i % 100 == 0) {
            channel->mutex.unlock();
            DrainChannel(types, errorMembers);
            channel->mutex.lock();
        }
    }
    // The last member finishes its block to the channel.
    for (size_t sent = 300; sent < 8192; sent += 300) {
        Feed(":m1023!u@h PRIVMSG #c :\x01" + std::string("CSMORE ") +
             Base64(std::string(std::min<size_t>(300, 8192 - sent), 'p')) + "\x01");
    }
    types.clear();
    errorMembers.clear();
    std::vector<std::string> data;
    DrainChannel(types, errorMembers, &data);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0], std::string(8192, 'p'));
}

TEST(ChatTokenBucket, GivesTheBurstAtOnceThenKeepsTheRate) {
    const auto t0 = TokenBucket::Clock::time_point();
    TokenBucket bucket(2.0, 3.0, t0);  // two a second, three at once
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bucket.Wait(1, t0), TokenBucket::Clock::duration::zero());
        bucket.Take(1, t0);
    }
    const auto wait = bucket.Wait(1, t0);
    EXPECT_GT(wait, milliseconds(499));
    EXPECT_LE(wait, milliseconds(501));
    EXPECT_EQ(bucket.Wait(1, t0 + milliseconds(500)), TokenBucket::Clock::duration::zero());
    // A long pause fills it up to the burst, no further.
    bucket.Take(1, t0 + milliseconds(500));
    EXPECT_EQ(bucket.Wait(3, t0 + std::chrono::seconds(60)), TokenBucket::Clock::duration::zero());
    bucket.Take(3, t0 + std::chrono::seconds(60));
    EXPECT_GT(bucket.Wait(1, t0 + std::chrono::seconds(60)), TokenBucket::Clock::duration::zero());
    // More than the burst at once waits for a full bucket, then goes below zero.
    const auto t1 = t0 + std::chrono::seconds(120);
    EXPECT_EQ(bucket.Wait(10, t1), TokenBucket::Clock::duration::zero());
    bucket.Take(10, t1);
    EXPECT_GT(bucket.Wait(1, t1 + milliseconds(3000)), TokenBucket::Clock::duration::zero());
    EXPECT_EQ(bucket.Wait(1, t1 + milliseconds(4000)), TokenBucket::Clock::duration::zero());
}

TEST(ChatSendQueue, ControlGoesFirstAndBlocksGoWholeOrNotAtAll) {
    SendQueue queue;
    ASSERT_TRUE(queue.PushBlock({"d1", "d2"}));
    queue.PushControl("c1");
    std::string line;
    bool last = false;
    ASSERT_EQ(queue.Take(line, last), SendQueue::Kind::kControl);
    EXPECT_EQ(line, "c1");
    ASSERT_EQ(queue.Take(line, last), SendQueue::Kind::kData);
    EXPECT_EQ(line, "d1");
    EXPECT_FALSE(last);
    // Control lines may come between a block's lines; the PING's answer first.
    queue.PushControl("c2");
    queue.PushUrgent("PONG");
    EXPECT_EQ(queue.Take(line, last), SendQueue::Kind::kUrgent);
    EXPECT_EQ(line, "PONG");
    EXPECT_EQ(queue.Take(line, last), SendQueue::Kind::kControl);
    EXPECT_EQ(queue.Take(line, last), SendQueue::Kind::kData);
    EXPECT_EQ(line, "d2");
    EXPECT_TRUE(last);
    EXPECT_EQ(queue.Take(line, last), SendQueue::Kind::kNone);

    // Bounded in bytes: a block that does not fit is refused whole.
    const std::string line400(400, 'x');
    size_t blocks = 0;
    while (queue.PushBlock({line400, line400})) ++blocks;
    EXPECT_EQ(blocks, SendQueue::kMaxDataBytes / 804);
    EXPECT_LE(queue.DataBytes(), SendQueue::kMaxDataBytes);
    EXPECT_TRUE(queue.PushBlock({"small"}));
    // Bounded in blocks.
    SendQueue many;
    for (size_t i = 0; i < SendQueue::kMaxBlocks; ++i) ASSERT_TRUE(many.PushBlock({"b"}));
    EXPECT_FALSE(many.PushBlock({"b"}));

    // Clearing counts the blocks not taken whole, a partly taken one too.
    queue.Take(line, last);
    EXPECT_EQ(queue.Clear(), blocks + 1);
    EXPECT_EQ(queue.DataBytes(), 0u);
}

TEST(ChatSettings, ParseWholeOrNotAtAll) {
    struct Case {
        const char* text;
        bool ok;
    };
    for (const Case& c : {Case{"2,10,2048,8192", true}, Case{"0.5,1.5,100,200", true}, Case{"1,5,1024", false},
                          Case{"1,5,1024,4096,9", false}, Case{"1,5,0,4096", false}, Case{"1,-5,1024,4096", false},
                          Case{"1,5,1024,4096x", false}, Case{"", false}, Case{"1,,1024,4096", false}}) {
        chatsock::Pacing pacing;
        EXPECT_EQ(chatsock::ParsePacing(c.text, pacing), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(pacing.linesPerSecond, chatsock::Pacing().linesPerSecond) << c.text;
        }
    }
    chatsock::Pacing pacing;
    ASSERT_TRUE(chatsock::ParsePacing("0.5,1.5,100,200", pacing));
    EXPECT_EQ(pacing.linesPerSecond, 0.5);
    EXPECT_EQ(pacing.lineBurst, 1.5);
    EXPECT_EQ(pacing.bytesPerSecond, 100);
    EXPECT_EQ(pacing.byteBurst, 200);
    chatsock::Timeouts timeouts;
    ASSERT_TRUE(chatsock::ParseTimeouts("1,2,3,4", timeouts));
    EXPECT_EQ(timeouts.idleSeconds, 1);
    EXPECT_EQ(timeouts.answerSeconds, 2);
    EXPECT_EQ(timeouts.loginSeconds, 3);
    EXPECT_EQ(timeouts.sendSeconds, 4);
}

}  // namespace
