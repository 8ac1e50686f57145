// Real IRC servers from Debian's packages, each started for one test in the
// foreground on a free loopback port with a configuration written into the
// test's folder, and stopped when the object goes (or killed with the test
// process, should that end first):
//  - ngircd with its stock settings (flood penalties on), only set up for
//    fast logins (no DNS, ident or PAM);
//  - inspircd with the configuration its package installs, only moved to
//    the test's port and told not to look up host names.
#pragma once

#include <sys/types.h>

#include <string>

class IrcServer {
public:
    enum class Kind { kNgircd, kInspircd };

    IrcServer(Kind kind, const std::string& folder);
    ~IrcServer();
    IrcServer(const IrcServer&) = delete;
    IrcServer& operator=(const IrcServer&) = delete;

    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The server stops running (SIGSTOP) with its connections open, and
    // goes on again (SIGCONT).
    void Freeze();
    void Thaw();
    // Stops the server now (SIGTERM, then waits for it).
    void Stop();

private:
    bool StartOnce(Kind kind, const std::string& folder, int attempt);

    pid_t pid_ = -1;       // the server
    pid_t guardian_ = -1;  // the process that stops it when we cannot
    int life_ = -1;        // our end of the guardian's pipe
    int port_ = 0;
};

const char* KindName(IrcServer::Kind kind);

// A loopback port nothing listens on at the moment of asking.
int FreeLoopbackPort();
