// How long the host waits for input at the prompt: not at all while input
// already came that the editor has not read in full, until held input's
// deadline, else until something happens, so that an idle shell never wakes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/host/input_decoder.h"
#include "platform/host/input_loop.h"
#include "platform/host/keys.h"
#include "platform/host/mouse_input.h"
#include "platform/host/terminal.h"
#include "platform/platform.h"

namespace {

constexpr int kNoLimit = -1;
constexpr int kReadsPerMouseTurn = 3;  // the left button, the right one, the selection's start

void FeedInput(const char* bytes) { host::FeedInputBytes(bytes, strlen(bytes)); }

// Settles held input and takes every key code, so that the next case starts with nothing pending.
void ForgetInput() {
    long due = host::HeldInputDeadline();
    if (due >= 0) {
        while (host::MillisecondsNow() < due) usleep(1000);
        host::SettleHeldInput();
    }
    while (host::KeyCodesWaiting()) host::TakeKeyCode();
}

void ReadMouse(int times) {
    for (int i = 0; i < times; ++i) {
        uint16_t buttons, x, y;
        MouseState(buttons, x, y);
    }
}

TEST(KeyWait, WithNothingPendingTheWaitHasNoLimit) {
    EXPECT_EQ(host::KeyWaitLimit(), kNoLimit);
    EXPECT_EQ(host::WaitTimeout(host::KeyWaitLimit()), kNoLimit);
}

TEST(KeyWait, QueuedKeyCodesAreNotWaitedFor) {
    FeedInput("ab");
    EXPECT_EQ(host::KeyWaitLimit(), 0);
    ForgetInput();
    EXPECT_EQ(host::KeyWaitLimit(), kNoLimit);
}

TEST(KeyWait, HeldInputIsWaitedForUntilItsDeadlineOnly) {
    const host::InputDecoder defaults{};
    struct Case {
        const char* bytes;
        long heldForMs;
    } cases[] = {
        {"\x1b", defaults.escapeTimeoutMs},         // a lone Escape, or the start of a sequence
        {"\x1b[1;5", defaults.escapeTimeoutMs},     // a sequence cut short
        {"\x1b[200~pasted", defaults.pasteIdleMs},  // a paste whose end has not come yet
    };
    for (const Case& c : cases) {
        FeedInput(c.bytes);
        while (host::KeyCodesWaiting()) host::TakeKeyCode();  // what came before the held part
        int timeout = host::WaitTimeout(host::KeyWaitLimit());
        EXPECT_GE(timeout, 0) << c.bytes + 1;
        EXPECT_LE(timeout, c.heldForMs) << c.bytes + 1;
        EXPECT_EQ(host::WaitTimeout(0), 0) << "a shorter limit holds";
        ForgetInput();
        EXPECT_EQ(host::WaitTimeout(host::KeyWaitLimit()), kNoLimit) << c.bytes + 1;
    }
}

TEST(KeyWait, AMouseReportIsNotWaitedForUntilReadInFull) {
    host::terminal.speaksMouse = true;
    ASSERT_EQ(MouseReset(), 0xFFFF);
    ASSERT_EQ(host::KeyWaitLimit(), kNoLimit);
    host::QueueMouseReport(0, 3, 2, false);
    host::QueueMouseReport(0, 5, 2, true);
    for (int report = 0; report < 2; ++report)
        for (int read = 0; read < kReadsPerMouseTurn; ++read) {
            EXPECT_EQ(host::KeyWaitLimit(), 0) << "report " << report << ", read " << read;
            ReadMouse(1);
        }
    EXPECT_EQ(host::KeyWaitLimit(), kNoLimit);
    EXPECT_FALSE(host::MouseButtonsHeld());
}

// Keys held while a command ran came before any the terminal gives after
// it: an Esc held last is the Esc key, even when the next key is read at
// once, as a key typed within the Esc timeout would be Alt's.
TEST(HeldKeys, AnEscHeldLastIsTheEscKeyBeforeTheKeysThatFollow) {
    long now = host::MillisecondsNow();
    const char held[] = "ab\x1b";
    const long arrivals[] = {now - 900, now - 900, now - 500};
    host::FeedHeldInput(held, arrivals, 3, now - 100);
    FeedInput("d");
    std::vector<int> codes;
    while (host::KeyCodesWaiting()) codes.push_back(host::TakeKeyCode());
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
        host::terminal.in = input[0];
        host::terminal.out = output[1];
        host::terminal.signalPipe[0] = signals[0];
        host::terminal.signalPipe[1] = signals[1];
        ASSERT_EQ(host::KeyWaitLimit(), kNoLimit);
    }
    void TearDown() override {
        ForgetInput();
        host::terminal.in = 0;
        host::terminal.out = 1;
        host::terminal.signalPipe[0] = host::terminal.signalPipe[1] = -1;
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
        host::WaitForInput(host::KeyWaitLimit());
        done = true;
        watchdog.join();
        return !barked;
    }
    int input[2], output[2], signals[2];
};

TEST_F(UnlimitedWait, EndsForTyping) {
    ASSERT_EQ(write(input[1], "k", 1), 1);
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::KeyCodesWaiting());
}

TEST_F(UnlimitedWait, EndsForASignal) {
    ASSERT_EQ(write(signals[1], "c", 1), 1);
    EXPECT_TRUE(WaitEndsByItself());
    char byte;
    EXPECT_EQ(read(signals[0], &byte, 1), -1);  // drained
}

TEST_F(UnlimitedWait, EndsWhenTheTerminalTakesPendingOutput) {
    host::SendControl("\x1b[H");
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::terminal.pending.empty());
    char bytes[8];
    EXPECT_EQ(read(output[0], bytes, sizeof bytes), 3);
}

TEST_F(UnlimitedWait, EndsWhenHeldInputIsDue) {
    FeedInput("\x1b");
    EXPECT_TRUE(WaitEndsByItself());
    EXPECT_TRUE(host::KeyCodesWaiting());  // the lone Escape, settled
}

}  // namespace
