// What terminfo says a terminal shows of SGR: its colours, RGB, and the
// attributes it has a capability for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/host/tty/terminal.h"

namespace {

TEST(SgrCapabilities, FromTheTerminfoEntry) {
    struct Case {
        const char* name;
        int colours;
        bool rgb;
        uint8_t attributes;
    } cases[] = {
        {"xterm", 8, false, 0xFF},
        {"xterm-256color", 256, false, 0xFF},
        {"xterm-direct", 256, true, 0xFF},
        {"tmux-256color", 256, false, 0xFF},
        {"screen-256color", 256, false, uint8_t(~(kItalic | kStrike | kInvisible))},
        {"linux", 8, false, uint8_t(~(kItalic | kStrike | kInvisible))},
    };
    const char* colourTerm = getenv("COLORTERM");
    std::string saved = colourTerm ? colourTerm : "";
    unsetenv("COLORTERM");
    for (const Case& c : cases) {
        host::render::SgrCapabilities sgr = host::tty::SgrCapabilitiesOf(c.name);
        EXPECT_EQ(sgr.colours, c.colours) << c.name;
        EXPECT_EQ(sgr.rgb, c.rgb) << c.name;
        EXPECT_EQ(int(sgr.attributes), int(c.attributes)) << c.name;
    }
    // Where the entry lacks RGB, COLORTERM may say the terminal has it.
    setenv("COLORTERM", "truecolor", 1);
    EXPECT_TRUE(host::tty::SgrCapabilitiesOf("tmux-256color").rgb);
    if (colourTerm)
        setenv("COLORTERM", saved.c_str(), 1);
    else
        unsetenv("COLORTERM");
}

}  // namespace
