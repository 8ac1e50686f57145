/*
 * Cuts one text held in memory into tokens. ReadTokenFile fills the buffer and sets the cursor;
 * GetToken, GetTokenNumber and SkipToNextLine then move that one cursor forward towards gTokenEnd.
 * Tokens are handed out in gScratchText, so the next call overwrites the last one and a caller
 * that needs it longer must copy it.
 */
#include "foundation/token_reader.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

char gScratchText[kScratchTextSize] = {};
char* gTokenBuffer = nullptr;
const char* gTokenCursor = nullptr;
const char* gTokenEnd = nullptr;
uint8_t gTokenEndOfLine = 0;

namespace {

bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The cursor and end point into the buffer, so they are cleared with it; a null cursor makes
// GetToken and SkipToNextLine return at once.
void FreeTokenFile() {
    MemFree(gTokenBuffer);
    gTokenBuffer = nullptr;
    gTokenCursor = nullptr;
    gTokenEnd = nullptr;
    gTokenEndOfLine = 0;
}

uint8_t ReadTokenFile(const char* path) {
    FreeTokenFile();
    FILE* file = path != nullptr ? OpenFileRW(path) : nullptr;
    if (file == nullptr) {
        DebugLog(kLogErrors, "could not open handle \n");
        return 0;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    if (size <= 0) {
        std::fclose(file);
        return 0;
    }
    gTokenBuffer = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(size)));
    if (gTokenBuffer == nullptr) {
        std::fclose(file);
        DebugLog(kLogErrors, "error in malloc \n");
        return 0;
    }
    const size_t read = std::fread(gTokenBuffer, 1, static_cast<size_t>(size), file);
    std::fclose(file);
    if (read != static_cast<size_t>(size)) {
        DebugLog(kLogErrors, "error in read \n");
        FreeTokenFile();
        return 0;
    }
    gTokenCursor = gTokenBuffer;
    gTokenEnd = gTokenBuffer + size;
    return 1;
}

// Bytes before the first letter or digit are skipped, so empty fields vanish and a minus sign is
// not kept: a, two tabs, then -5 gives "a" and then "5".
char* GetToken(uint8_t lowerCase, char separator) {
    gScratchText[0] = '\0';
    gTokenEndOfLine = 0;
    if (gTokenCursor == nullptr) return nullptr;
    while (gTokenCursor < gTokenEnd && !IsLetterOrDigit(*gTokenCursor)) ++gTokenCursor;
    size_t length = 0;
    while (gTokenCursor < gTokenEnd) {
        const char c = *gTokenCursor++;
        if (c == '\t' || c == '\r' || c == '\n' || c == separator) {
            if (c == '\r' || c == '\n') gTokenEndOfLine = 1;
            break;
        }
        // An overlong token is cut to fit, but the cursor still runs to its end, so the rest is
        // not taken for another token.
        if (length + 1 < sizeof gScratchText) {
            gScratchText[length++] = lowerCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
        }
    }
    gScratchText[length] = '\0';
    return length > 0 ? gScratchText : nullptr;
}

uint8_t GetTokenNumber(int32_t* out, char separator) {
    const char* token = GetToken(0, separator);
    if (token == nullptr) return 0;
    int64_t value = 0;
    // The test on value stops the loop at the first step past INT32_MAX, long before int64_t could
    // overflow: 99999999999 stops at 9999999999 and is stored as 2147483647.
    for (const char* p = token; std::isdigit(static_cast<unsigned char>(*p)) && value <= INT32_MAX; ++p) {
        value = value * 10 + (*p - '0');
    }
    if (out != nullptr) *out = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
    return 1;
}

uint8_t SkipToNextLine() {
    if (gTokenCursor == nullptr) return 0;
    while (gTokenCursor < gTokenEnd && *gTokenCursor != '\r') ++gTokenCursor;
    if (gTokenCursor >= gTokenEnd) return 0;
    gTokenCursor += 2;
    if (gTokenCursor > gTokenEnd) gTokenCursor = gTokenEnd;
    return 1;
}
