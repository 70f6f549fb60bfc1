// How long the host waits for input at the prompt: not at all while a
// mouse report came that the editor's polls do not see yet, until held
// input's deadline, else until something happens, so that an idle shell
// never wakes. The polls themselves never wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/host/input/input_decoder.h"
#include "platform/host/services/input_loop.h"
#include "platform/host/input/keys.h"
#include "platform/host/input/mouse_input.h"
#include "platform/host/render/terminal_writer.h"
#include "platform/host/tty/terminal.h"
#include "platform/host/tty/terminal_modes.h"
#include "platform/platform.h"

using namespace host::input;
using namespace host::services;
using namespace host::tty;

namespace {

constexpr int kNoLimit = -1;

void Arrive(const char* bytes) { host::input::TakeTerminalBytes(bytes, strlen(bytes)); }

// Settles held input and takes every key code, so that the next case starts with nothing pending.
void ForgetInput() {
    long due = host::input::HeldInputDeadline();
    if (due >= 0) {
        while (host::text::MillisecondsNow() < due) usleep(1000);
        host::input::SettleHeldInput();
    }
    while (host::input::KeyCodesQueued()) host::input::DequeueKeyCode();
}

struct Mouse {
    uint16_t buttons, x, y;
    bool operator==(const Mouse& other) const { return buttons == other.buttons && x == other.x && y == other.y; }
};

Mouse ReadMouse() {
    Mouse mouse;
    MouseState(mouse.buttons, mouse.x, mouse.y);
    return mouse;
}

TEST(KeyWait, WithNothingPendingTheWaitHasNoLimit) {
    EXPECT_EQ(host::services::IdleWaitLimit(), kNoLimit);
    EXPECT_EQ(host::services::WaitTimeout(host::services::IdleWaitLimit()), kNoLimit);
}

// Queued keys are the editor's to read without a wait; when it is idle all
// the same (dragging, when it reads no keys) they are no reason to wake it.
TEST(KeyWait, QueuedKeyCodesAreReadWithoutAWait) {
    Arrive("ab");
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(host::services::IdleWaitLimit(), kNoLimit);
    ForgetInput();
    EXPECT_FALSE(KeyWaiting());
}

TEST(KeyWait, HeldInputIsWaitedForUntilItsDeadlineOnly) {
    const host::input::InputDecoder defaults{};
    struct Case {
        const char* bytes;
        long heldForMs;
    } cases[] = {
        {"\x1b", defaults.escapeTimeoutMs},         // a lone Escape, or the start of a sequence
        {"\x1b[1;5", defaults.escapeTimeoutMs},     // a sequence cut short
        {"\x1b[200~pasted", defaults.pasteIdleMs},  // a paste whose end has not come yet
    };
    for (const Case& c : cases) {
        Arrive(c.bytes);
        while (host::input::KeyCodesQueued()) host::input::DequeueKeyCode();  // what came before the held part
        int timeout = host::services::WaitTimeout(host::services::IdleWaitLimit());
        EXPECT_GE(timeout, 0) << c.bytes + 1;
        EXPECT_LE(timeout, c.heldForMs) << c.bytes + 1;
        EXPECT_EQ(host::services::WaitTimeout(0), 0) << "a shorter limit holds";
        ForgetInput();
        EXPECT_EQ(host::services::WaitTimeout(host::services::IdleWaitLimit()), kNoLimit) << c.bytes + 1;
    }
}

// Reports that came together are shown one at a time, each when the editor
// is next idle: however often its polls read the mouse in between, they
// see the same press, and its position is the selection's start.
TEST(KeyWait, AMouseReportIsNotWaitedForUntilShown) {
    host::tty::terminal.speaksMouse = true;
    ASSERT_EQ(MouseReset(), 0xFFFF);
    ASSERT_EQ(host::services::IdleWaitLimit(), kNoLimit);
    host::input::QueueMouseReport(0, 3, 2, false);
    host::input::QueueMouseReport(32, 7, 2, false);
    host::input::QueueMouseReport(0, 5, 2, true);
    const Mouse shown[] = {{1, 24, 16}, {1, 56, 16}, {0, 40, 16}};
    Mouse before = ReadMouse();
    for (const Mouse& next : shown) {
        EXPECT_EQ(host::services::IdleWaitLimit(), 0);
        for (int poll = 0; poll < 5; ++poll) EXPECT_TRUE(ReadMouse() == before) << "a poll changed the state";
        host::input::ShowNextMouseReport();
        before = ReadMouse();
        EXPECT_TRUE(before == next) << before.buttons << " at " << before.x << "," << before.y;
    }
    EXPECT_EQ(host::services::IdleWaitLimit(), kNoLimit);
    EXPECT_FALSE(host::input::MouseButtonsHeld());
}

// Keys held while a command ran came before any the terminal gives after
// it: an Esc held last is the Esc key, even when the next key is read at
// once, as a key typed within the Esc timeout would be Alt's.
TEST(HeldKeys, AnEscHeldLastIsTheEscKeyBeforeTheKeysThatFollow) {
    long now = host::text::MillisecondsNow();
    const char held[] = "ab\x1b";
    const long arrivals[] = {now - 900, now - 900, now - 500};
    host::input::TakeHeldTerminalBytes(held, arrivals, 3, now - 100);
    Arrive("d");
    std::vector<int> codes;
    while (host::input::KeyCodesQueued()) codes.push_back(host::input::DequeueKeyCode());
    EXPECT_EQ(codes, (std::vector<int>{'a', 'b', 27, 'd'}));
    ForgetInput();
}

// The wait itself, on pipes for the terminal: each thing that must end an
// unlimited wait does; a watchdog ends it otherwise, and the test fails.
class UnlimitedWait : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(input), 0);
        ASSERT_EQ(pipe(output), 0);
        ASSERT_EQ(pipe(signals), 0);
        fcntl(signals[0], F_SETFL, O_NONBLOCK);
        fcntl(output[1], F_SETFL, O_NONBLOCK);
        host::tty::terminal.in = input[0];
        host::tty::terminal.out = output[1];
        host::tty::terminal.signalPipe[0] = signals[0];
        host::tty::terminal.signalPipe[1] = signals[1];
        ASSERT_EQ(host::services::IdleWaitLimit(), kNoLimit);
    }
    void TearDown() override {
        ForgetInput();
        host::tty::terminal.in = 0;
        host::tty::terminal.out = 1;
        host::tty::terminal.signalPipe[0] = host::tty::terminal.signalPipe[1] = -1;
        for (int fd : {input[0], input[1], output[0], output[1], signals[0], signals[1]}) close(fd);
    }
    // True when the wait ended before the watchdog had to end it.
    bool WaitEndsByItself() {
        std::atomic<bool> done{false}, barked{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !done; ++i) usleep(10000);
            if (!done) {
                barked = true;
                ssize_t ignored = write(input[1], "z", 1);
                (void)ignored;
            }
        });
        WaitWhileIdle();
        done = true;
        watchdog.join();
        return !barked;
    }
    int input[2], output[2], signals[2];
};

TEST_F(UnlimitedWait, EndsForTyping) {
    ASSERT_EQ(write(input[1], "k", 1), 1);
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::input::KeyCodesQueued());
}

TEST_F(UnlimitedWait, EndsForASignal) {
    ASSERT_EQ(write(signals[1], "c", 1), 1);
    EXPECT_TRUE(WaitEndsByItself());
    char byte;
    EXPECT_EQ(read(signals[0], &byte, 1), -1);  // drained
}

TEST_F(UnlimitedWait, EndsWhenTheTerminalTakesPendingOutput) {
    // The writer thread, once a test in this process started it, takes the
    // output to its own descriptor for good; ctest runs each case alone.
    if (host::render::TerminalWriterRunning()) GTEST_SKIP() << "the terminal writer of an earlier case runs";
    host::tty::SendControl("\x1b[H");
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::tty::terminal.pending.empty());
    char bytes[8];
    EXPECT_EQ(read(output[0], bytes, sizeof bytes), 3);
}

// The polls never read: typing waits for the idle point.
TEST_F(UnlimitedWait, EndsForTypingThatNoPollRead) {
    ASSERT_EQ(write(input[1], "k", 1), 1);
    EXPECT_FALSE(KeyWaiting());
    uint16_t buttons, x, y;
    MouseState(buttons, x, y);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(KeyWaiting());
}

// A press and its release read together: the first idle point shows the
// press, the next the release, neither waiting; then the wait has no limit.
TEST_F(UnlimitedWait, EndsAtOnceWhileAMouseReportIsUnshown) {
    host::tty::terminal.speaksMouse = true;
    ASSERT_EQ(MouseReset(), 0xFFFF);
    const char reports[] = "\x1b[<0;4;3M\x1b[<0;4;3m";
    ASSERT_EQ(write(input[1], reports, sizeof reports - 1), ssize_t(sizeof reports - 1));
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::input::MouseButtonsHeld());
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_FALSE(host::input::MouseButtonsHeld());
    EXPECT_EQ(host::services::IdleWaitLimit(), kNoLimit);
    host::tty::SetMouseReporting(false);
    host::tty::terminal.pending.clear();
}

TEST_F(UnlimitedWait, EndsWhenHeldInputIsDue) {
    Arrive("\x1b");
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::input::KeyCodesQueued());  // the lone Escape, settled
}

}  // namespace
