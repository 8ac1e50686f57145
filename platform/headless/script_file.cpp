// Reading a scripted player from a file: one step a line.
#include "platform/headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace plat::headless {
namespace {

// The virtual key of the key that types `c` on a plain keyboard (0 when it has
// no letter, digit or blank of its own).
WORD KeyOf(char c) {
    auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return static_cast<WORD>(std::toupper(u));
    if (std::isdigit(u)) return static_cast<WORD>(u);
    if (c == ' ') return VK_SPACE;
    return 0;
}

bool ParseLine(const std::string& raw, std::vector<std::function<void()>>* steps) {
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) return true;  // blank or comment
    auto point = [&](int* x, int* y) { return static_cast<bool>(in >> *x >> *y); };
    int x = 0, y = 0;
    if (word == "move" || word == "click" || word == "rclick" || word == "down" || word == "up") {
        if (!point(&x, &y)) return false;
        if (word == "move") steps->push_back([=] { MoveMouse(x, y); });
        if (word == "click") steps->push_back([=] { Click(x, y); });
        if (word == "rclick") steps->push_back([=] { Click(x, y, /*right=*/true); });
        if (word == "down") steps->push_back([=] { ButtonDown(x, y); });
        if (word == "up") steps->push_back([=] { ButtonUp(x, y); });
    } else if (word == "key") {
        std::string code;
        if (!(in >> code)) return false;
        char* end = nullptr;
        long vk = std::strtol(code.c_str(), &end, 0);
        if (*end != '\0' || vk <= 0 || vk > 255) return false;
        steps->push_back([=] { Press(static_cast<WORD>(vk)); });
    } else if (word == "char") {
        // The character follows one blank; it may itself be a blank.
        size_t at = line.find("char") + 5;
        if (line.size() <= at) return false;
        char c = line[at];
        steps->push_back([=] { Press(KeyOf(c), static_cast<unsigned char>(c)); });
    } else if (word == "wait") {
        long ms = -1;
        if (!(in >> ms) || ms < 0) return false;
        steps->push_back([=] { WaitMs(static_cast<DWORD>(ms)); });
    } else if (word == "activate") {
        int on = -1;
        if (!(in >> on) || (on != 0 && on != 1)) return false;
        steps->push_back([=] { Activate(on == 1); });
    } else if (word == "answer") {
        std::string a;
        if (!(in >> a)) return false;
        int answer = a == "ok" ? IDOK : a == "yes" ? IDYES : a == "no" ? IDNO : 0;
        if (answer == 0) return false;
        // Answers wait for the boxes in their order, whenever those come.
        steps->push_back([=] { AnswerMessageBox(answer); });
    } else if (word == "close") {
        steps->push_back([] { CloseWindow(); });
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool LoadScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) return false;
    std::vector<std::function<void()>> steps;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!ParseLine(line, &steps)) {
            std::fprintf(stderr, "%s:%d: not a script step: %s\n", path.c_str(), number, line.c_str());
            return false;
        }
    }
    for (auto& step : steps) step();
    return true;
}

}  // namespace plat::headless
