// The two receiving threads and their handlers: they turn the chat socket's
// and the channel's messages into blocks for the application, attach each
// member's user id, and hold back data from members whose id has not come yet.
#pragma once

#include "chat/chatsock/chatsock.h"

// Each runs until its object is closed or its run flag is cleared, then
// drops the reference taken for it before it started; returns 1.
int SocketThread(ChatSocket* socket);
int ChannelThread(ChatChannel* channel);

// Forgets how many errors each member has caused; by the closing session.
void ResetErrorAllowances();

void rcvlogin(const ChatMsg* msg);
void rcvaddchan(const ChatMsg* msg);
void rcvchanerror(const ChatMsg* msg);
void rcvdata(const ChatMsg* msg);
void handleaddmember(const ChatMsg* msg);
void handledelmember(const ChatMsg* msg);
void rcvpropertydata(const ChatMsg* msg);
