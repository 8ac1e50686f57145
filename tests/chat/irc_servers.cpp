#include "irc_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kNgircd = "/usr/sbin/ngircd";
constexpr const char* kInspircd = "/usr/sbin/inspircd";
constexpr const char* kInspircdConfig = "/etc/inspircd/inspircd.conf";
constexpr int kStartAttempts = 5;
constexpr auto kStartTimeout = std::chrono::seconds(10);

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void WriteNgircdConfig(const std::string& path, int port) {
    std::ofstream(path) << "[Global]\n"
                           "Name = parlix.test\n"
                           "Info = Parlix test server\n"
                           "AdminInfo1 = Parlix tests\nAdminInfo2 = loopback\nAdminEMail = tests@parlix.test\n"
                           "Listen = 127.0.0.1\n"
                           "Ports = "
                        << port
                        << "\n"
                           "MotdPhrase = Parlix test server\n"
                           "[Limits]\n"
                           "MaxNickLength = 30\n"
                           "[Options]\n"
                           "DNS = no\n"
                           "Ident = no\n"
                           "PAM = no\n";
}

// The package's own configuration with its client port moved, and without
// host name lookups (its resolver address has no server here: each login
// would wait out the look-up).
bool WriteInspircdConfig(const std::string& path, int port) {
    std::string config = ReadFile(kInspircdConfig);
    if (config.empty()) return false;
    const auto replace = [&config](const std::string& from, const std::string& to) {
        const size_t at = config.find(from);
        if (at != std::string::npos) config.replace(at, from.size(), to);
        return at != std::string::npos;
    };
    if (!replace("port=\"6667\"", "port=\"" + std::to_string(port) + "\"")) return false;
    if (!replace("<connect allow=\"*\"", "<connect allow=\"*\" resolvehostnames=\"no\"")) return false;
    std::ofstream(path) << config;
    return true;
}

// The child between the test process and its server: it starts the server,
// reports its pid, and stops it once the test process's end of the life pipe
// closes (by Stop, or because the test process ended, however it ended), or
// ends itself when the server does. The server cannot be tied to the test
// process directly: ngircd drops its root rights, which clears a parent-death
// signal. Only async-signal-safe calls: the test process has threads.
[[noreturn]] void Guard(char* const* argv, const char* log, int life, int report) {
    const pid_t server = fork();
    if (server == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
        execve(argv[0], argv, environ);
        _exit(127);
    }
    if (server < 0 || write(report, &server, sizeof server) != sizeof server) _exit(1);
    // Copies of other servers' pipes came along with the fork: only the test
    // process may hold them open.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != life) close(fd);
    }
    for (;;) {
        pollfd p{life, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) break;  // closed
        if (waitpid(server, nullptr, WNOHANG) == server) _exit(1);
    }
    kill(server, SIGCONT);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    _exit(0);
}

}  // namespace

const char* KindName(IrcServer::Kind kind) { return kind == IrcServer::Kind::kNgircd ? "ngircd" : "inspircd"; }

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

IrcServer::IrcServer(Kind kind, const std::string& folder) {
    // Another test may take the chosen port before the server binds it: the
    // server then exits and the next attempt picks another port.
    for (int attempt = 0; attempt < kStartAttempts && pid_ <= 0; ++attempt) StartOnce(kind, folder, attempt);
}

IrcServer::~IrcServer() { Stop(); }

bool IrcServer::StartOnce(Kind kind, const std::string& folder, int attempt) {
    port_ = FreeLoopbackPort();
    const std::string stem = folder + "/" + KindName(kind) + "-" + std::to_string(attempt);
    const std::string config = stem + ".conf";
    const std::string log = stem + ".log";
    std::vector<std::string> args;
    if (kind == Kind::kNgircd) {
        WriteNgircdConfig(config, port_);
        args = {kNgircd, "-n", "-f", config};
    } else {
        if (!WriteInspircdConfig(config, port_)) return false;
        args = {kInspircd, "--config", config, "--nofork", "--nopid", "--runasroot"};
    }

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int life[2], report[2];
    if (pipe2(life, O_CLOEXEC) != 0) return false;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(life[0]);
        close(life[1]);
        return false;
    }
    const pid_t guardian = fork();
    if (guardian == 0) Guard(argv.data(), log.c_str(), life[0], report[1]);
    close(life[0]);
    close(report[1]);
    pid_t server = -1;
    const bool started = guardian > 0 && read(report[0], &server, sizeof server) == sizeof server && server > 0;
    close(report[0]);
    if (!started) {
        close(life[1]);
        if (guardian > 0) waitpid(guardian, nullptr, 0);
        return false;
    }
    guardian_ = guardian;
    life_ = life[1];
    pid_ = server;

    const std::string ready = "Now listening on [127.0.0.1]:" + std::to_string(port_);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(guardian_, nullptr, WNOHANG) == guardian_) {  // the server could not listen
            guardian_ = -1;
            Stop();
            return false;
        }
        if (kind == Kind::kNgircd ? ReadFile(log).find(ready) != std::string::npos : Accepts(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
}

void IrcServer::Freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void IrcServer::Thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

void IrcServer::Stop() {
    if (pid_ <= 0) return;
    // The guardian sees its pipe close, stops the server and ends.
    close(life_);
    if (guardian_ > 0) waitpid(guardian_, nullptr, 0);
    pid_ = guardian_ = life_ = -1;
}
