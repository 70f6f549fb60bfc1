// A command's colours and attributes reach tmux, as the outer terminal, as
// the command wrote them, in what the terminal's terminfo entry says it has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <list>
#include <string>

#include "terminal_session.h"
#include "tmux_pane.h"

namespace {

class RenditionsInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxPane::Installed()) GTEST_SKIP() << "no tmux";
    }
    // A server of its own for each terminal: one being killed never takes the next session.
    TmuxPane& UseServer(const std::string& name) {
        return servers.emplace_back("shell-renditions-" + std::to_string(getpid()) + "-" + name);
    }
    std::list<TmuxPane> servers;  // each kept, and ended, with the test
};

TEST_F(RenditionsInTmux, ACommandsColoursAndAttributesReachTheTerminal) {
    struct Case {
        const char* terminal;
        const char* environment;
        const char* shown;  // the output's row as tmux keeps it
    } cases[] = {
        {"tmux-256color", "COLORTERM=truecolor",
         "\x1b[38;5;208morange \x1b[38;2;10;200;30mrgb \x1b[3mitalic \x1b[4munder \x1b[9mstrike \x1b[2mdim"},
        // RGB as the nearest of 256; no sitm or smxx: no italic or strike.
        {"screen-256color", "COLORTERM=",
         "\x1b[38;5;208morange \x1b[38;5;40mrgb italic \x1b[4munder strike \x1b[2mdim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        TmuxPane& server = UseServer(c.terminal);
        std::string shell = std::string("env ") + c.environment + " KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        server.Tmux(std::string("start-server \\; set-option -g default-terminal ") + c.terminal +
                    " \\; new-session -d -s shell -x 100 -y 25 -c /tmp '" + shell + "'");
        ASSERT_TRUE(server.WaitForPaneText("/tmp>")) << server.Pane();
        server.Tmux("send-keys -t shell \"printf '\\\\e[38;5;208morange \\\\e[38;2;10;200;30mrgb \\\\e[3mitalic \\\\e[4munder "
                    "\\\\e[9mstrike \\\\e[2mdim\\\\e[0m\\\\n'\" Enter");
        ASSERT_TRUE(server.WaitForPaneText("strike dim\n/tmp>")) << server.Pane();
        EXPECT_NE(server.Pane("-e").find(c.shown), std::string::npos) << server.Pane("-e");
    }
}

}  // namespace
