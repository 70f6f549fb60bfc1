// An idle shell sleeps at the prompt: after a click, a lone Escape, a
// resize or a background job's output, and while that output waits for a
// highlight to go, it wakes only when something happens.
// Counted as the times it gave up the processor: a count, not a time, so that
// load does not change it.
#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>

#include "terminal_session.h"

namespace {

long VoluntarySwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 24, "voluntary_ctxt_switches:") == 0) return std::stol(line.substr(24));
    return -1;
}

// Reads whatever the shell writes, for `ms` in all.
void ReadFor(TerminalSession& session, int ms) {
    auto now = [] { return std::chrono::steady_clock::now(); };
    auto end = now() + std::chrono::milliseconds(ms);
    while (now() < end)
        session.Pump(int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now()).count()) + 1);
}

struct IdleCase {
    const char* name;
    const char* input;  // what happens before the shell is left alone
    int rows, columns;  // the terminal's size by then
    const char* shown;  // on the screen, above the prompt, before the count
};

void PrintTo(const IdleCase& idle, std::ostream* out) { *out << idle.name; }

class IdleShell : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleShell, DoesNotWakeWhileNothingHappens) {
    const IdleCase& idle = GetParam();
    TerminalSession session(25, 80, false);
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitForText("/tmp>")) << session.ScreenText();
    session.Type(idle.input);
    if (idle.rows != 25 || idle.columns != 80) session.Resize(idle.rows, idle.columns);
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.FindRow(idle.shown) != -1 && session.RowText(session.Cursor().row).compare(0, 5, "/tmp>") == 0;
    })) << session.ScreenText();
    ReadFor(session, 300);  // past the Escape's deadline, the frames drawn
    long before = VoluntarySwitches(session.Pid());
    ASSERT_GE(before, 0);
    ReadFor(session, 2000);
    long wakeUps = VoluntarySwitches(session.Pid()) - before;
    EXPECT_LT(wakeUps, 5) << "in 2 s";
    session.Type("typed");
    EXPECT_TRUE(session.WaitForText("/tmp>typed")) << session.ScreenText();
}

const IdleCase kIdleCases[] = {
    {"AfterAClick", "\x1b[<0;3;5M\x1b[<0;3;5m", 25, 80, "/tmp>"},
    {"AfterALoneEscape", "abc\x1b", 25, 80, "/tmp>"},
    {"AfterAResize", "", 30, 100, "/tmp>"},
    // The job writes after its command is done, while the shell waits for keys.
    {"AfterABackgroundJobWrote", "(sleep 0.3; echo BG-''DONE) &\r", 25, 80, "BG-DONE"},
};

INSTANTIATE_TEST_SUITE_P(Idle, IdleShell, ::testing::ValuesIn(kIdleCases),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

// A job's output waits while a selection is highlighted (the highlight
// would move off its row); only a key can end that, so the shell sleeps.
TEST(IdleShellWithAHighlight, DoesNotWakeForJobOutputThatMustWait) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitForText("/tmp>")) << session.ScreenText();
    int firstPrompt = session.Cursor().row;
    session.Type("(sleep 0.5; echo BG-''LATE) &\r");
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.Cursor().row > firstPrompt && session.RowText(session.Cursor().row) == "/tmp>";
    })) << session.ScreenText();
    session.Type("echo abc");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>echo abc"; }));
    std::string row = std::to_string(session.Cursor().row + 1);
    session.Type("\x1b[<0;6;" + row + "M\x1b[<32;9;" + row + "M\x1b[<0;10;" + row + "m");  // over "echo"
    int highlighted = session.Cursor().row;
    ASSERT_TRUE(session.WaitUntil([&] {
        VTermScreenCell cell = session.Cell(highlighted, 5);
        return VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 7;
    })) << session.ScreenText();
    ReadFor(session, 1000);  // the job has written by then
    long before = VoluntarySwitches(session.Pid());
    ReadFor(session, 2000);
    EXPECT_LT(VoluntarySwitches(session.Pid()) - before, 5) << "in 2 s";
    EXPECT_EQ(session.FindRow("BG-LATE"), -1) << session.ScreenText();
    session.Type("\r");
    EXPECT_TRUE(session.WaitForText("BG-LATE")) << session.ScreenText();
}

}  // namespace
