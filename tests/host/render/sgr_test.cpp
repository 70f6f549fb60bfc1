// DOS attributes as SGR sequences.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/sgr.h"

using namespace host::render;

namespace {

TEST(Sgr, DosAttributesInTheTerminalsColourOrder) {
    struct Case {
        uint8_t attribute;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0m"},         {0x70, "\x1b[0;30;47m"}, {0x09, "\x1b[0;94m"}, {0x1F, "\x1b[0;97;44m"},
        {0x04, "\x1b[0;31m"},      {0x06, "\x1b[0;33m"},    {0x0E, "\x1b[0;93m"}, {0x8E, "\x1b[0;93;5m"},
        {0x47, "\x1b[0;41m"},      {0x30, "\x1b[0;30;46m"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendSgr(out, c.attribute);
        EXPECT_EQ(out, c.sgr) << int(c.attribute);
    }
}

}  // namespace
