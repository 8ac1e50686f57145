/*
 * Loads a separate copy of the library for each client, binds its exports to function pointers and
 * records the blocks it posts. Post appends each block to one vector under a mutex and wakes the
 * waiters, and the wait methods scan that vector from its start, so a block that came before the
 * wait is found too. The destructor gives the blocks back, so a pointer from a wait or a list must
 * not outlive its instance. The rest sets environment variables for a scope and counts threads.
 */
#include "parlix_instance.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

template <class F>
void Bind(void* handle, const char* name, F& f) {
    // The cast checks nothing: F comes from the member's declaration, so the string has to name
    // the function that member was declared from.
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (f == nullptr) throw std::runtime_error(std::string("missing export ") + name);
}

}  // namespace

ParlixInstance::ParlixInstance(const std::string& folder, int number) : target_{Post, this} {
    // Live instances that share a folder need different numbers, because dlopen on a file already
    // loaded returns the same library, and with it the same session.
    const std::string copy = folder + "/libparlix-" + std::to_string(number) + ".so";
    std::filesystem::copy_file(PARLIX_LIBRARY, copy, std::filesystem::copy_options::overwrite_existing);
    // RTLD_LOCAL keeps the equal symbol names of the copies apart. RTLD_NOW makes an unresolved
    // function fail here, not at its first call.
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    Bind(handle_, "PLX_Connect", Connect);
    Bind(handle_, "PLX_Disconnect", Disconnect);
    Bind(handle_, "PLX_UserSendData", UserSendData);
    Bind(handle_, "PLX_ChanSendData", ChanSendData);
    Bind(handle_, "PLX_ReleaseData", ReleaseData);
    Bind(handle_, "PLX_GetErrorString", GetErrorString);
}

ParlixInstance::~ParlixInstance() {
    if (handle_ == nullptr) return;
    // The order matters. The loop reads blocks_ without the lock, so posting must have ended
    // first, and ReleaseData is code inside the library that dlclose unloads. A test may have
    // disconnected already, so this can be a second call.
    Disconnect();
    for (ChatMessageBlock* block : blocks_) ReleaseData(block);
    dlclose(handle_);
}

int ParlixInstance::Post(void* context, uint32_t message, uintptr_t wParam, void* block) {
    auto* self = static_cast<ParlixInstance*>(context);
    std::lock_guard lock(self->mutex_);
    // A wrong message is counted but its block is still stored, so that the destructor releases it
    // as well.
    if (message != kMessage || wParam != 0) ++self->wrongMessages;
    self->blocks_.push_back(static_cast<ChatMessageBlock*>(block));
    self->posted_.notify_all();
    return 1;
}

int32_t ParlixInstance::Join(const std::string& server, const std::string& nick, const std::string& channel) {
    static const uint8_t kVersion[2] = {0, 1};
    return Connect(kVersion, kVersion, server.c_str(), nick.c_str(), nick.c_str(), channel.c_str(), &target_, kMessage);
}

uint32_t ParlixInstance::JoinAndWait(const std::string& server, const std::string& nick, const std::string& channel) {
    // Counted before Join, since the login block may be posted before Connect returns. On an
    // instance that logged in once before, earlier is 1 and WaitFor looks for index 1, the second
    // login.
    const size_t earlier = Count(PLX_KIND_LOGGED_IN);
    const int32_t result = Join(server, nick, channel);
    EXPECT_EQ(result, PLX_OK) << GetErrorString(result);
    const ChatMessageBlock* login = WaitFor(PLX_KIND_LOGGED_IN, earlier);
    EXPECT_NE(login, nullptr) << nick << " was not logged in";
    return login ? login->userId : 0;
}

const ChatMessageBlock* ParlixInstance::WaitFor(uint8_t kind, size_t n, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const ChatMessageBlock* found = nullptr;
    posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t seen = 0;
        for (const ChatMessageBlock* b : blocks_) {
            // seen rises only when the kind matches. With kinds data, error, data and n = 1, the
            // first data block takes seen from 0 to 1, the error is skipped and the second data
            // block is found.
            if (b->kind == kind && seen++ == n) {
                found = b;
                return true;
            }
        }
        return false;
    });
    return found;
}

const ChatMessageBlock* ParlixInstance::WaitForData(uint32_t userId, const std::string& data, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const ChatMessageBlock* found = nullptr;
    posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const ChatMessageBlock* b : blocks_) {
            // Compares whole strings, zero bytes included. Equal data sent twice by one user gives
            // the earlier block both times.
            if (b->kind == PLX_KIND_DATA && b->userId == userId && Data(b) == data) {
                found = b;
                return true;
            }
        }
        return false;
    });
    return found;
}

const ChatMessageBlock* ParlixInstance::WaitForError(int32_t code, size_t n, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const ChatMessageBlock* found = nullptr;
    posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t seen = 0;
        for (const ChatMessageBlock* b : blocks_) {
            if (b->kind == PLX_KIND_ERROR && int32_t(b->value) == code && seen++ == n) {
                found = b;
                return true;
            }
        }
        return false;
    });
    return found;
}

size_t ParlixInstance::CountErrors(int32_t code) {
    size_t n = 0;
    // Blocks takes the mutex, which is not recursive, so this method must not hold it during the
    // call.
    for (const ChatMessageBlock* b : Blocks(PLX_KIND_ERROR)) n += int32_t(b->value) == code;
    return n;
}

size_t ParlixInstance::Count(uint8_t kind) { return Blocks(kind).size(); }

std::vector<const ChatMessageBlock*> ParlixInstance::Blocks(uint8_t kind) {
    std::lock_guard lock(mutex_);
    std::vector<const ChatMessageBlock*> out;
    for (const ChatMessageBlock* b : blocks_) {
        if (b->kind == kind) out.push_back(b);
    }
    return out;
}

std::string ParlixInstance::Data(const ChatMessageBlock* block) {
    return std::string(reinterpret_cast<const char*>(PlxBlockData(block)), block->length);
}

std::vector<const ChatMessageBlock*> ParlixInstance::All() {
    std::lock_guard lock(mutex_);
    return std::vector<const ChatMessageBlock*>(blocks_.begin(), blocks_.end());
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (had_) old_ = old;
    setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
    // had_ tells a variable that was set but empty from one that was not set. Nested scopes for
    // one name must end in reverse order.
    if (had_) {
        setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

size_t ThreadCount() {
    size_t n = 0;
    // Linux lists one entry per thread here, the calling thread included, so the count is at least
    // 1.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

size_t ThreadCountSettled(size_t expected, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t n = ThreadCount();
    while (n != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n = ThreadCount();
    }
    return n;
}
