// A command's colours and attributes reach tmux, as the outer terminal, as
// the command wrote them, in what the terminal's terminfo entry says it has.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "terminal_session.h"

namespace {

class RenditionsInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        base = "shell-renditions-" + std::to_string(getpid());
    }
    void TearDown() override {
        for (const std::string& each : sockets) {
            socket = each;
            Tmux("kill-server");
            // The server leaves its socket behind.
            const char* directory = getenv("TMUX_TMPDIR");
            std::string root = directory && *directory ? directory : "/tmp";
            unlink((root + "/tmux-" + std::to_string(getuid()) + "/" + socket).c_str());
        }
    }
    // A server of its own for each terminal: one being killed never takes the next session.
    void UseServer(const std::string& name) {
        socket = base + "-" + name;
        sockets.push_back(socket);
    }
    std::string Tmux(const std::string& arguments) {
        std::string command = "tmux -L " + socket + " -f /dev/null " + arguments + " 2>/dev/null";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return output;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
        return output;
    }
    bool WaitForPaneText(const std::string& text) {
        for (int i = 0; i < 600; ++i) {
            if (Tmux("capture-pane -p -t shell").find(text) != std::string::npos) return true;
            usleep(50 * 1000);
        }
        return false;
    }
    std::string base, socket;
    std::vector<std::string> sockets;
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
        UseServer(c.terminal);
        std::string shell = std::string("env ") + c.environment + " KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        Tmux(std::string("start-server \\; set-option -g default-terminal ") + c.terminal +
             " \\; new-session -d -s shell -x 100 -y 25 -c /tmp '" + shell + "'");
        ASSERT_TRUE(WaitForPaneText("/tmp>")) << Tmux("capture-pane -p -t shell");
        Tmux("send-keys -t shell \"printf '\\\\e[38;5;208morange \\\\e[38;2;10;200;30mrgb \\\\e[3mitalic \\\\e[4munder "
             "\\\\e[9mstrike \\\\e[2mdim\\\\e[0m\\\\n'\" Enter");
        ASSERT_TRUE(WaitForPaneText("strike dim\n/tmp>")) << Tmux("capture-pane -p -t shell");
        EXPECT_NE(Tmux("capture-pane -p -e -t shell").find(c.shown), std::string::npos) << Tmux("capture-pane -p -e -t shell");
    }
}

}  // namespace
