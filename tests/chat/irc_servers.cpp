#include "irc_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;

    const std::string ready = "Now listening on [127.0.0.1]:" + std::to_string(port_);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;  // it could not listen
        const bool up = kind == Kind::kNgircd ? ReadFile(log).find(ready) != std::string::npos : Accepts(port_);
        if (up) {
            pid_ = pid;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
