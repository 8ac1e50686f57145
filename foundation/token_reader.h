// A small reader of tokens in a text file read whole: a token is a run of
// bytes up to a tab, CR, LF or a chosen separator, starting at the next
// letter or digit. The developer tools that compile text into the game's
// files (the campaign script compiler) read their sources with it. One text
// at a time; main thread only.
#pragma once

#include <cstdint>

constexpr int kScratchTextSize = 1500;
// The shared scratch text: the last token read (at most 1,499 characters),
// file names and notice texts.
extern char gScratchText[kScratchTextSize];

// The text being read: its start (a counted block), the cursor and its end,
// and whether the last token stopped at a CR or LF.
extern char* gTokenBuffer;
extern const char* gTokenCursor;
extern const char* gTokenEnd;
extern uint8_t gTokenEndOfLine;

// Reads the file whole into gTokenBuffer (replacing any text before) and
// puts the cursor at its start; 0 when it cannot be opened, allocated or
// read (logged), or is empty.
uint8_t ReadTokenFile(const char* path);
// Frees the text; the cursor is then at an empty end.
void FreeTokenFile();
// The next token, lower-cased when asked, in gScratchText; null when the
// text ends first. Steps past the byte that ended it.
char* GetToken(uint8_t lowerCase, char separator);
// The next token's leading decimal digits (0 when none); 0 when no token is left.
uint8_t GetTokenNumber(int32_t* out, char separator);
// Moves past the next CR and the byte after it; 0 at the end of the text.
uint8_t SkipToNextLine();
