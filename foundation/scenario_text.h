// A scenario's wording, kept beside its binary file in three text files named
// after it: "<name>_m" (title and hex labels, text section 4), "<name>_u"
// (unit names, section 6) and "<name>_d" (the description), each with the
// language's text extension; and the raw 501-byte description file (".ply").
// Entries are runs of printable bytes of at most 255 characters, one a line;
// a released slot is written as the line FREE and keeps its number. Main
// thread only.
#pragma once

#include <cstdint>

constexpr int kScenarioDescriptionSize = 501;
constexpr int kScenarioTextSection = 4;  // title (slot 0), hex labels and event messages
constexpr int kScenarioUnitSection = 6;  // scenario unit names

// The description (briefing) of the scenario being played or edited.
extern char gScenarioDescription[kScenarioDescriptionSize];
// The two parts of the last text read by LoadTitledText; the caller takes
// them over (they are MemAlloc'd), null when absent.
extern char* gTitledTextTitle;
extern char* gTitledTextBody;
// Puts the description and the titled text (freed) back as the program starts them (tests run one after
// another in one process).
void ResetScenarioTextGlobals();

// Writes into `out` (kPathMax bytes) the name of one of a scenario's text
// files: the path with the language's text extension, a two-character "_x"
// suffix before it removed and `suffix` ("_m", "_u" or "_d") inserted.
// False, with `out` empty, when the result would not fit.
bool MakeScenarioTextName(const char* scenarioPath, const char* suffix, char* out);

// Reads the map-string and unit-string files of the scenario into sections 4
// and 6; 0 when either cannot be read, holds more than 100 entries or an
// entry cannot be allocated (the slots filled so far stay).
uint8_t LoadScenarioText(const char* scenarioPath);
// Writes the three text files. `path` holds the scenario path (any
// extension) in a buffer of kPathMax bytes and ends holding the description
// file's name. A file that cannot be written is skipped; always 1.
uint8_t SaveScenario(char* path);
// Writes the 501 bytes of gScenarioDescription to the file at `path`; 0 when
// it cannot be created (the "ERROR" box shown) or written.
uint8_t WriteScenarioDescription(const char* path);
// Copies the first entry of the scenario's map-string file into `outTitle`
// (room for 256 bytes); 0 when outTitle is null or the file cannot be read;
// the title is left alone when the file holds no entry.
uint8_t ReadScenarioTitle(const char* scenarioPath, char* outTitle);
// Reads a title-plus-body text (the path's extension replaced by the
// language's) into gTitledTextTitle and gTitledTextBody.
uint8_t LoadTitledText(const char* path);
// Releases and empties the 100 slots of sections 4 and 6.
void FreeScenarioText();
// Gives slot 0 of section 6 a fresh "dummy" entry.
void InitScenarioUnitText();
