// Child output fed in-process, the whole way: filter, libvterm, model and,
// when a test asks, frame. No terminal is needed.
#ifndef SHELL_TESTS_HOST_CHILD_OUTPUT_FIXTURE_H
#define SHELL_TESTS_HOST_CHILD_OUTPUT_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/host/emulation/child_output.h"
#include "platform/host/process/child_input.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/host/tty/terminal.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::emulation;
using namespace host::model;
using namespace host::process;
using namespace host::render;
using namespace host::tty;

class ChildOutputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(answers), 0);
        host::tty::terminal.out = -1;  // no size to read: the test sets it
        host::tty::terminal.rows = 25;
        scrolledRows = ScrolledRows();
        screenModes = ScreenModes();  // an earlier case's clears and title are not this one's
        ScreenReset(25);
        host::emulation::InitialiseEmulator(answers[1], host::process::WriteAnswer);
        host::emulation::ResizeEmulator(25, screen.columns);
        ResetView(view, screen, 25, 80);
        host::emulation::BeginChildOutput();
    }
    void TearDown() override {
        host::emulation::EndChildOutput();
        close(answers[0]);
        close(answers[1]);
        host::tty::terminal.pending.clear();
    }
    void Feed(const std::string& bytes) { host::emulation::TakeChildOutput(bytes.data(), bytes.size()); }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        return out;
    }
    // A model row as CP437 text, right-trimmed.
    static std::string RowText(int row) {
        std::string text;
        for (int column = 0; column < screen.columns; ++column)
            text += char(screen.video[CellOffset(uint8_t(row), uint16_t(column))]);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    static int AttributeAt(int row, int column) { return screen.video[CellOffset(uint8_t(row), uint16_t(column)) + 1]; }
    void ExpectCursorInModel() {
        EXPECT_LT(screen.cursorRow, screen.rows);
        EXPECT_LT(screen.cursorColumn, screen.columns);
    }
    int answers[2];
    TerminalView view;
};

#endif
