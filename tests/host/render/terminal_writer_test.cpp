// The thread that writes the terminal's output: batches arrive whole and in
// order, one at a time, and nothing is written while it is halted (a signal
// handler's restore bytes must be the last thing the terminal gets).
#include "platform/host/render/terminal_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/host/model/child_modes.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/tty/terminal.h"
#include "platform/host/services/input_loop.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::model;
using namespace host::render;
using namespace host::services;
using namespace host::tty;

namespace {

// One writer per process, so every case shares it and its pipe, whose
// small buffer stands for a terminal that reads slowly.
int terminalSide = -1;

class TerminalWriter : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (terminalSide >= 0) return;
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
        fcntl(ends[1], F_SETPIPE_SZ, 4096);
        terminalSide = ends[0];
        ASSERT_TRUE(host::render::StartTerminalWriter(ends[1]));
    }

    void SetUp() override {
        WaitUntilIdle();
        ReadFor(0);
    }

    // Everything that arrives until `count` bytes came or nothing came for `quietMs`.
    static std::string ReadFor(int quietMs, size_t count = size_t(-1)) {
        std::string got;
        char buffer[8192];
        struct pollfd fd = {terminalSide, POLLIN, 0};
        while (got.size() < count && poll(&fd, 1, quietMs) > 0) {
            ssize_t n = read(terminalSide, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, size_t(n));
        }
        return got;
    }

    static void WaitUntilIdle() {
        for (int i = 0; i < 200 && !host::render::WriterIdle(); ++i) ReadFor(10);
    }

    static std::string Pattern(size_t size, char first) {
        std::string bytes(size, ' ');
        for (size_t i = 0; i < size; ++i) bytes[i] = char(first + i % 23);
        return bytes;
    }
};

TEST_F(TerminalWriter, TakesOneBatchAtATimeAndDeliversEachWholeInOrder) {
    const std::string first = Pattern(200000, 'a'), second = Pattern(50000, 'A');
    std::string handed = first, next = second;
    ASSERT_TRUE(host::render::HandOverToWriter(handed));
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(host::render::HandOverToWriter(next)) << "the first batch is not written yet";
    EXPECT_EQ(next, second);
    EXPECT_EQ(ReadFor(1000, first.size()), first);
    WaitUntilIdle();
    ASSERT_TRUE(host::render::WriterIdle());
    struct pollfd signal = {host::render::WriterSignal(), POLLIN, 0};
    EXPECT_EQ(poll(&signal, 1, 1000), 1) << "a finished batch wakes the main thread";
    host::render::DrainWriterSignal();
    EXPECT_EQ(poll(&signal, 1, 0), 0);
    ASSERT_TRUE(host::render::HandOverToWriter(next));
    EXPECT_EQ(ReadFor(1000, second.size()), second);
}

TEST_F(TerminalWriter, WritesNothingWhileHaltedAndGoesOnWhereItStopped) {
    const std::string batch = Pattern(200000, 'a');
    std::string handed = batch;
    ASSERT_TRUE(host::render::HandOverToWriter(handed));
    std::string got = ReadFor(1000, 10000);
    host::render::HaltWriter(host::text::MillisecondsNow() + 1000);
    got += ReadFor(0);  // what was written before the halt
    EXPECT_EQ(ReadFor(300), "") << "written after the halt";
    EXPECT_FALSE(host::render::WriterIdle());
    host::render::ResumeWriter();
    got += ReadFor(1000, batch.size() - got.size());
    EXPECT_EQ(got, batch);
}

TEST_F(TerminalWriter, ADroppedBatchIsGivenUpAndTheNextOneArrivesAlone) {
    std::string handed = Pattern(200000, 'a');
    ASSERT_TRUE(host::render::HandOverToWriter(handed));
    ReadFor(1000, 10000);
    host::render::HaltWriter(host::text::MillisecondsNow() + 1000);
    host::render::DropWriterBatch();
    EXPECT_TRUE(host::render::WriterIdle());
    ReadFor(0);
    host::render::ResumeWriter();
    EXPECT_EQ(ReadFor(300), "") << "the dropped batch went on";
    std::string next = "after the drop";
    ASSERT_TRUE(host::render::HandOverToWriter(next));
    EXPECT_EQ(ReadFor(300), "after the drop");
}

// A frame asked for while the writer is still busy is dropped; once the
// writer has caught up, the wait at the prompt must not sleep before drawing
// it, or the screen stays as it was (a prompt that never shows) until a key.
TEST_F(TerminalWriter, AFrameDroppedWhileTheWriterWasBusyIsOwedUntilDrawn) {
    ScreenReset(25);
    scrolledRows = ScrolledRows();
    ResetView(host::tty::terminal.view, screen, 25, 80);
    host::tty::terminal.raw = true;
    host::tty::DrawFrame();
    WaitUntilIdle();
    ReadFor(20);
    std::string busy = Pattern(3 * 4096, 'a');  // more than the pipe holds
    ASSERT_TRUE(host::render::HandOverToWriter(busy));
    ScreenPutCharacter('Q');
    host::tty::DrawFrame();
    EXPECT_FALSE(host::tty::FrameOwedNow()) << "the writer is still busy: its end wakes the wait";
    EXPECT_EQ(ReadFor(50, 3 * 4096).size(), 3 * 4096u);
    WaitUntilIdle();
    EXPECT_TRUE(host::tty::FrameOwedNow()) << "nothing pending, and the Q never drawn";

    EXPECT_EQ(host::services::WaitTimeout(-1), 0) << "the prompt's wait would sleep with the frame owed";
    host::tty::DrawFrame();
    EXPECT_FALSE(host::tty::FrameOwedNow());
    EXPECT_EQ(host::services::WaitTimeout(-1), -1);
    EXPECT_NE(ReadFor(50).find('Q'), std::string::npos);
    host::tty::terminal.raw = false;
}

// A long burst's next part is drawn while the writer writes the last one,
// so that the terminal gets the two without a wait between them. At most
// one part waits, it holds scrolled rows alone, and every row arrives once,
// in order.
TEST_F(TerminalWriter, ALongBurstsNextPartWaitsBehindThePartBeingWritten) {
    constexpr int kRows = 3500;
    ScreenReset(25);
    scrolledRows = ScrolledRows();
    ResetView(host::tty::terminal.view, screen, 25, 80);
    host::tty::terminal.raw = true;
    auto tag = [](int row) { return "row " + std::to_string(row) + " "; };
    for (int row = 0; row < kRows; ++row) {
        std::string text = tag(row) + std::string(60, '.');
        uint8_t cells[kMaxScreenColumns * 2];
        for (int column = 0; column < screen.columns; ++column) {
            cells[column * 2] = uint8_t(size_t(column) < text.size() ? text[size_t(column)] : ' ');
            cells[column * 2 + 1] = 0x07;
        }
        KeepScrolledRow(cells, screen.shown[0], screen.marks[0], screen.renditions[0], true);
        ++screen.scrolls;
    }
    host::tty::DrawFrame();  // the first part: the pipe holds the writer up
    EXPECT_FALSE(host::render::WriterIdle());
    EXPECT_TRUE(host::tty::terminal.pending.empty());
    EXPECT_TRUE(host::tty::ScrolledRowsCanBeDrawn());
    host::tty::DrawFrame();
    const std::string waiting = host::tty::terminal.pending;
    EXPECT_NE(waiting.find(tag(1000)), std::string::npos);
    EXPECT_EQ(waiting.find(tag(999)), std::string::npos);
    EXPECT_EQ(waiting.find(tag(2000)), std::string::npos) << "a part of a thousand rows";
    EXPECT_FALSE(host::tty::ScrolledRowsCanBeDrawn()) << "one part waits at most";
    host::tty::DrawFrame();
    EXPECT_EQ(host::tty::terminal.pending, waiting);

    std::string got;
    for (int turn = 0; turn < 5000 && (!scrolledRows.rows.empty() || host::tty::OutputPending()); ++turn) {
        got += ReadFor(1);
        host::tty::FlushOutput();
        host::tty::DrawFrame();
    }
    got += ReadFor(50);
    EXPECT_TRUE(scrolledRows.rows.empty());
    size_t at = 0;
    for (int row = 0; row < kRows; ++row) {
        size_t found = got.find(tag(row), at);
        ASSERT_NE(found, std::string::npos) << "row " << row << " missing or out of order";
        EXPECT_EQ(got.find(tag(row), found + 1), std::string::npos) << "row " << row << " twice";
        at = found;
    }
    host::tty::terminal.raw = false;
}

}  // namespace
