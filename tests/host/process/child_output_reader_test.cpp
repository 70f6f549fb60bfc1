// The children's output as the reader thread passes it on: whole, in order,
// held back from the child once its buffer is full, and found at once when
// a child has just written it.
#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/host/process/child_output_reader.h"
#include "platform/host/process/child_terminal.h"

namespace {

class ChildOutputReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::process::OpenChildTerminal());
        ASSERT_TRUE(host::process::StartChildOutputReader(host::process::ChildTerminalMaster()));
        struct termios settings;
        tcgetattr(host::process::ChildTerminalSlave(), &settings);
        cfmakeraw(&settings);  // the bytes as written, no CR before each LF
        tcsetattr(host::process::ChildTerminalSlave(), TCSANOW, &settings);
        std::string ignored = TakeAll();
    }

    static bool Ready(int timeoutMs) {
        struct pollfd fd = {host::process::ChildOutputSource(), POLLIN, 0};
        return poll(&fd, 1, timeoutMs) == 1;
    }

    static std::string TakeAll() {
        std::string taken;
        char bytes[4096];
        ssize_t count;
        while ((count = host::process::ReadChildTerminal(bytes, sizeof bytes)) > 0) taken.append(bytes, size_t(count));
        return taken;
    }
};

TEST_F(ChildOutputReader, AFloodComesWholeAndInOrderWhileTheChildWaitsForRoom) {
    // Far more than the buffer holds: the writer must wait while nothing is taken.
    std::string flood;
    for (int i = 0; i < 100000; ++i) flood += std::to_string(i) + "\n";
    std::thread child([&] {
        size_t written = 0;
        while (written < flood.size()) {
            ssize_t count = write(host::process::ChildTerminalSlave(), flood.data() + written, flood.size() - written);
            if (count > 0) written += size_t(count);
        }
    });
    std::string taken;
    while (taken.size() < flood.size()) {
        ASSERT_TRUE(Ready(5000)) << "nothing after " << taken.size() << " bytes";
        taken += TakeAll();
        poll(nullptr, 0, 1);  // a slow taker: the buffer fills meanwhile
    }
    child.join();
    EXPECT_EQ(taken, flood);
    EXPECT_FALSE(Ready(0)) << "ready with nothing left";
}

TEST_F(ChildOutputReader, WhatAChildHasJustWrittenIsFoundAtOnce) {
    // A child's last output before it ends, looked for as soon as the end is
    // known: the thread may not have read it yet, the look must not miss it.
    for (int round = 0; round < 2000; ++round) {
        ASSERT_EQ(write(host::process::ChildTerminalSlave(), "x", 1), 1);
        ASSERT_TRUE(host::process::CatchUpWithChildOutput()) << "round " << round;
        char byte = 0;
        errno = 0;
        ASSERT_EQ(host::process::ReadChildTerminal(&byte, 1), 1) << "round " << round << ", errno " << errno;
        EXPECT_EQ(byte, 'x');
    }
    char byte;
    EXPECT_EQ(host::process::ReadChildTerminal(&byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
}

}  // namespace
