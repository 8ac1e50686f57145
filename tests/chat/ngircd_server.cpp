/*
 * Runs a real ngircd as a child process for a test. The constructor makes up to five attempts;
 * each one picks a free port, writes a configuration, spawns the server and polls its log until it
 * reports that it listens. pid_ is set at that point and not before, so it tells both the retry
 * loop and Running whether a server is up. Stop, which the destructor calls too, ends the child
 * and reaps it.
 */
#include "ngircd_server.h"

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

extern char** environ;

namespace {

constexpr const char* kNgircd = "/usr/sbin/ngircd";
constexpr int kStartAttempts = 5;
constexpr auto kStartTimeout = std::chrono::seconds(10);

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

// Binding to port 0 makes the kernel choose a free port, and closing the socket gives it back for
// the server to bind. Returns 0 if no port could be had.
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

NgircdServer::NgircdServer(const std::string& folder) {
    // Another test may take the chosen port before the server binds it: the
    // server then exits and the next attempt picks another port.
    for (int attempt = 0; attempt < kStartAttempts && pid_ <= 0; ++attempt) StartOnce(folder, attempt);
}

NgircdServer::~NgircdServer() { Stop(); }

bool NgircdServer::StartOnce(const std::string& folder, int attempt) {
    port_ = FreeLoopbackPort();
    const std::string config = folder + "/ngircd-" + std::to_string(attempt) + ".conf";
    // The attempt's number is part of the name, so output of an earlier attempt is never taken for
    // this one's.
    const std::string log = folder + "/ngircd-" + std::to_string(attempt) + ".log";
    std::ofstream(config) << "[Global]\n"
                             "Name = parlix.test\n"
                             "Info = Parlix test server\n"
                             "AdminInfo1 = Parlix tests\nAdminInfo2 = loopback\nAdminEMail = tests@parlix.test\n"
                             "Listen = 127.0.0.1\n"
                             "Ports = "
                          << port_
                          << "\n"
                             "MotdPhrase = Parlix test server\n"
                             "[Limits]\n"
                             "MaxConnectionsIP = 0\n"
                             "MaxNickLength = 30\n"
                             "MaxPenaltyTime = 0\n"
                             "PingTimeout = 120\n"
                             "[Options]\n"
                             "DNS = no\n"
                             "Ident = no\n"
                             "PAM = no\n";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins standard output, so the log gets the messages from both.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // With -n the server stays in the foreground: pid remains its own process, which waitpid and
    // kill below rely on.
    char* argv[] = {const_cast<char*>(kNgircd), const_cast<char*>("-n"), const_cast<char*>("-f"),
                    const_cast<char*>(config.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, kNgircd, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself; no child is left to reap here.
    if (spawned != 0) return false;

    const std::string ready = "Now listening on [127.0.0.1]:" + std::to_string(port_);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(log).find(ready) != std::string::npos) {
            pid_ = pid;
            return true;
        }
        int status = 0;
        // This waitpid also reaps the child, so the early return leaves no zombie.
        if (waitpid(pid, &status, WNOHANG) == pid) return false;  // it could not listen
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The server ran but did not report in time; it is killed and reaped so that it cannot hold
    // its port during the next attempt.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

void NgircdServer::Stop() {
    // Makes a second call harmless, as when the destructor follows an explicit Stop.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
