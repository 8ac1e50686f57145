// The two credits files: the roles in the left column ("credits.ylk"), the
// people in the right ("credits.orv"), one line each, so that each row pairs
// a role with its people as they rise over the title screen.
#include "tools/mkdemo/modules.h"

#include <string>
#include <vector>

namespace mkdemo {

namespace {

struct Credit {
    const char* role;
    std::vector<const char*> people;
};

const std::vector<Credit>& Credits() {
    static const std::vector<Credit> credits = {
        {"VELMAR", {"The Chronicles of the Marches"}},
        {"Design", {"Orla Venthe", "Marek Dunhollow"}},
        {"Programming", {"Ilse Karrow", "Tamsin Brede", "Jory Alcott"}},
        {"Battle rules", {"Marek Dunhollow"}},
        {"Computer opponent", {"Tamsin Brede"}},
        {"Interface", {"Jory Alcott"}},
        {"Art", {"Sefa Nimrell", "Corwin Haskett"}},
        {"Unit pictures", {"Corwin Haskett"}},
        {"Maps", {"Sefa Nimrell", "Orla Venthe"}},
        {"Sound", {"Pell Arkwright"}},
        {"Campaign", {"Orla Venthe"}},
        {"Scenarios", {"Marek Dunhollow", "Ilse Karrow"}},
        {"Testing", {"The Thornwood Irregulars", "The Orren Pass Guard", "Nell Farrow"}},
        {"Encyclopedia", {"Nell Farrow"}},
        {"Thanks to", {"Every commander who fought", "the demo battles"}},
        {"Thank you for playing", {"May your lines hold"}},
    };
    return credits;
}

std::vector<uint8_t> Lines(const std::vector<std::string>& lines) {
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        // An empty line makes no credits line: a space keeps the rows paired.
        const std::string text = line.empty() ? " " : line;
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

}  // namespace

void WriteCredits(Output& out) {
    std::vector<std::string> left, right;
    for (const Credit& c : Credits()) {
        const size_t rows = c.people.empty() ? 1 : c.people.size();
        for (size_t i = 0; i < rows; ++i) {
            left.push_back(i == 0 ? c.role : "");
            right.push_back(i < c.people.size() ? c.people[i] : "");
        }
        left.push_back("");
        right.push_back("");
    }
    for (const std::vector<std::string>* column : {&left, &right}) {
        for (const std::string& line : *column) {
            if (line.size() > 255) Fail("a credits line is longer than 255 characters");
        }
        if (column->size() > 500) Fail("more credits lines than a credits file holds");
    }
    WriteBytes(out.folder / "credits.ylk", Lines(left));
    WriteBytes(out.folder / "credits.orv", Lines(right));
}

}  // namespace mkdemo
