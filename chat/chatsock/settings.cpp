/*
 * Fills the two settings groups from the environment. Both parsers share one routine that works on
 * a scratch array, and they overwrite the caller's struct only once all four fields pass, so a bad
 * text changes nothing.
 */
#include "chat/chatsock/settings.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace chatsock {

namespace {

// Four positive numbers separated by commas.
bool ParseFour(std::string_view text, std::array<double, 4>& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t comma = text.find(',');
        // Each field but the last needs a comma after it, and the last must have none: "1,5,1024"
        // fails at i = 2 and "1,5,1024,4096," at i = 3.
        if ((i + 1 < out.size()) == (comma == std::string_view::npos)) return false;
        const std::string_view field = text.substr(0, comma);
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out[i]);
        // Leftover characters such as a space fail the field. The negated test also rejects NaN,
        // and the upper bound rejects infinity.
        if (ec != std::errc() || end != field.data() + field.size() || !(out[i] > 0) || out[i] > 1e9) return false;
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return true;
}

}  // namespace

bool ParsePacing(std::string_view text, Pacing& out) {
    std::array<double, 4> v{};
    if (!ParseFour(text, v)) return false;
    out = Pacing{v[0], v[1], v[2], v[3]};
    return true;
}

bool ParseTimeouts(std::string_view text, Timeouts& out) {
    std::array<double, 4> v{};
    if (!ParseFour(text, v)) return false;
    out = Timeouts{v[0], v[1], v[2], v[3]};
    return true;
}

Settings SettingsFromEnvironment() {
    Settings settings;
    if (const char* pacing = std::getenv("CHATSOCK_PACING")) ParsePacing(pacing, settings.pacing);
    if (const char* timeouts = std::getenv("CHATSOCK_TIMEOUTS")) ParseTimeouts(timeouts, settings.timeouts);
    return settings;
}

}  // namespace chatsock
