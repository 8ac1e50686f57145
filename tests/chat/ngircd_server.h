// A real IRC server (Debian's ngircd) for one test: started in the
// foreground on a free loopback port with a configuration written into the
// test's folder, set up for fast logins (no DNS, ident or PAM, no flood
// penalties), and stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

class NgircdServer {
public:
    explicit NgircdServer(const std::string& folder);
    ~NgircdServer();
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Stops the server now (SIGTERM, then waits for it).
    void Stop();

private:
    bool StartOnce(const std::string& folder, int attempt);

    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port nothing listens on at the moment of asking.
int FreeLoopbackPort();
