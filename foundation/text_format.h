// Texts of the text tables that the program formats printf-style are data:
// before one is used as a format, its conversions are checked against the
// arguments the caller passes, so a damaged or hostile table cannot make the
// formatter read arguments that are not there.
#pragma once

// True when the format's conversions, in order, are a prefix of
// `conversions`: one letter per argument, 'd' for an integer (d, i, u, x, X),
// 's' for a text and 'c' for a character. Flags, width and precision are
// allowed; '*', 'n' and every other conversion are not. "%%" is plain text.
bool FormatTakes(const char* format, const char* conversions);
