// Finding the window of another instance of the program started from the same
// folder. The instance that owns the window listens on an abstract UNIX
// socket named after the window's class and title and the program folder; a
// second instance that can connect to it knows the first one runs, and asks it
// to bring its window forward by sending "raise". The listener is served from
// the queue's pump, on the game thread.
#include "platform/backend.h"
#include "platform/internal.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace plat::detail {
namespace {

struct Client {
    int fd;
    std::string received;
};

int gListener = -1;
std::vector<Client> gClients;
std::vector<std::unique_ptr<HWND__>> gProxies;

std::string ProgramFolder() {
    std::string path = backend::ProgramPath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "\0velmar-instance-<hash>": abstract names have no file and vanish with the process.
sockaddr_un AddressOf(const std::string& key, socklen_t* length) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char name[64];
    int n = std::snprintf(name, sizeof name, "velmar-instance-%016llx", static_cast<unsigned long long>(h));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    addr.sun_path[0] = '\0';
    std::memcpy(addr.sun_path + 1, name, static_cast<size_t>(n));
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(n));
    return addr;
}

std::string KeyOf(const char* className, const char* title) {
    return std::string(className) + '\x1f' + title + '\x1f' + ProgramFolder();
}

// A connection to the listener of `key`, or -1 when nobody listens.
int Connect(const std::string& key) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    socklen_t len = 0;
    sockaddr_un addr = AddressOf(key, &len);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void InstanceListen(const char* className, const char* title) {
    InstanceStop();
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    socklen_t len = 0;
    sockaddr_un addr = AddressOf(KeyOf(className, title), &len);
    // A bind that fails means another instance holds the name; it stays the one found.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    gListener = fd;
}

void InstanceStop() {
    for (Client& c : gClients) ::close(c.fd);
    gClients.clear();
    if (gListener >= 0) ::close(gListener);
    gListener = -1;
}

void InstanceService() {
    if (gListener < 0) return;
    for (;;) {
        int fd = ::accept4(gListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        gClients.push_back(Client{fd, {}});
    }
    for (size_t i = 0; i < gClients.size();) {
        Client& c = gClients[i];
        char buf[64];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        bool done = false;
        if (n > 0) {
            c.received.append(buf, static_cast<size_t>(n));
            if (c.received.find('\n') != std::string::npos) {
                if (c.received.compare(0, 6, "raise\n") == 0) backend::RaiseRequested();
                done = true;
            } else if (c.received.size() > 32) {
                done = true;  // not one of ours
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            done = true;
        }
        if (done) {
            ::close(c.fd);
            gClients.erase(gClients.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

HWND FindOtherInstance(const char* className, const char* title) {
    if (HWND simulated = backend::SimulatedInstance(className, title)) return simulated;
    const std::string key = KeyOf(className, title);
    int fd = Connect(key);
    if (fd < 0) return nullptr;
    ucred cred{};
    socklen_t credLen = sizeof cred;
    pid_t pid = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 ? cred.pid : 0;
    ::close(fd);
    auto proxy = std::make_unique<HWND__>();
    proxy->kind = HWND__::Kind::Proxy;
    proxy->className = className;
    proxy->title = title;
    // The thread that owns the other instance's window is not known here: its process id stands for it.
    proxy->threadId = static_cast<DWORD>(pid);
    proxy->processId = static_cast<DWORD>(pid);
    proxy->instanceKey = key;
    HWND h = proxy.get();
    gProxies.push_back(std::move(proxy));
    return h;
}

void ProxyRaise(HWND proxy) {
    if (!proxy || proxy->kind != HWND__::Kind::Proxy) return;
    if (proxy->instanceKey.empty()) {  // the headless backend's simulated instance
        backend::RaiseRequested();
        return;
    }
    int fd = Connect(proxy->instanceKey);
    if (fd < 0) return;
    static const char kRaise[] = "raise\n";
    (void)!::send(fd, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL);
    ::close(fd);
}

}  // namespace plat::detail
