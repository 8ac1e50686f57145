// How the component paces what it sends and how long it waits on the server.
// The defaults keep a client within the flood limits that common servers
// ship with; an application changes them through two environment variables,
// read when a socket connects:
//   CHATSOCK_PACING="<lines per second>,<line burst>,<bytes per second>,<byte burst>"
//   CHATSOCK_TIMEOUTS="<idle>,<answer>,<login>,<send>" (seconds, fractions allowed)
// A variable that does not parse as a whole leaves every default of its group.
#pragma once

#include <string_view>

namespace chatsock {

struct Pacing {
    // One line a second after a burst of five: a stock inspircd processes a
    // client's commands at one a second past ten waiting ones and drops a
    // client whose unprocessed input passes 8 KiB; a stock ngircd handles
    // some three lines and 1 KiB a second.
    double linesPerSecond = 1.0;
    double lineBurst = 5.0;
    double bytesPerSecond = 1024.0;
    double byteBurst = 4096.0;
};

struct Timeouts {
    double idleSeconds = 60.0;    // the server silent this long: we send a PING
    double answerSeconds = 30.0;  // then nothing at all for this long: the connection is lost
    double loginSeconds = 30.0;   // from the connection to the server's welcome
    double sendSeconds = 30.0;    // for one line to leave; past it the connection is closed
};

struct Settings {
    Pacing pacing;
    Timeouts timeouts;
};

bool ParsePacing(std::string_view text, Pacing& out);
bool ParseTimeouts(std::string_view text, Timeouts& out);
// The defaults with the environment's changes.
Settings SettingsFromEnvironment();

}  // namespace chatsock
