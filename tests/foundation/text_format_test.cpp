// Data texts used as formats take only the arguments their callers pass.
#include "foundation/text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatTakes, ChecksConversionsAgainstTheArguments) {
    struct Case {
        const char* format;
        const char* conversions;
        bool takes;
    };
    const Case cases[] = {
        {"plain text", "", true},   {"plain text", "s", true},  // an argument left unused is harmless
        {"100%% sure", "", true},   {"Player %d resyncs", "d", true},
        {"%d of %d", "dd", true},   {"%5.2d and %-10s", "ds", true},
        {"%x %u %i", "ddd", true},  {"%s and %d", "ds", false},  // wrong order
        {"%d %d", "d", false},                                   // more than passed
        {"%n", "d", false},                                      // writes through an argument
        {"%*d", "dd", false},                                    // width from an argument
        {"%f", "d", false},         {"%ld", "d", false},
        {"trailing %", "s", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTakes(c.format, c.conversions), c.takes) << '"' << c.format << "\" with " << c.conversions;
    }
    EXPECT_FALSE(FormatTakes(nullptr, "s"));
}

}  // namespace
