// A job's output at the prompt, the host's way: read in large pieces and
// shown a frame's part at a time, so that every frame ends with the prompt
// and the line, and every row reaches the terminal's scrollback.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/host/emulation/child_output_fixture.h"
#include "platform/host/process/background_output.h"
#include "platform/host/model/scrolled_rows.h"
#include "tests/host/render/rendered_terminal.h"

using namespace host::model;
using namespace host::process;

namespace {

const char kPromptAndLine[] = "C:\\>typed";

class JobOutputAtThePrompt : public ChildOutputFixture {
protected:
    void SetUp() override {
        ChildOutputFixture::SetUp();
        ASSERT_EQ(pipe(job), 0);
        fcntl(job[0], F_SETFL, O_NONBLOCK);
        fcntl(job[1], F_SETFL, O_NONBLOCK);
        WriteText(kPromptAndLine);
    }
    void TearDown() override {
        close(job[0]);
        close(job[1]);
        ChildOutputFixture::TearDown();
    }
    // What the editor does while output waits: the output goes above, the
    // prompt and the line are drawn again below it.
    void ShowAsTheEditorDoes() {
        MoveCursorToColumn(1);
        ClearToEndOfLine();
        WriteBackgroundOutput();
        if (CursorColumn() != 1) EndLine();
        WriteText(kPromptAndLine);
    }
    void DrawFrame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, host::model::ScreenModes(), host::tty::kMostScrolledRowsPerFrame);
        terminal.Write(out);
    }
    int Unread() {
        int count = 0;
        return ioctl(job[0], FIONREAD, &count) == 0 ? count : 0;
    }
    int job[2];
    RenderedTerminal terminal{25};
};

TEST_F(JobOutputAtThePrompt, EveryFrameOfAFloodEndsWithThePromptAndNoRowIsLost) {
    // Rows far shorter than the screen's: one read holds thousands of them,
    // more than a frame draws, more than the backlog keeps.
    std::string flood;
    const int kRows = 30000;
    for (int i = 1; i <= kRows; ++i) flood += std::to_string(i) + "\r\n";
    size_t written = 0;
    for (int frame = 1; written < flood.size() || host::process::BackgroundOutputHeld() || Unread() > 0; ++frame) {
        ssize_t count = write(job[1], flood.data() + written, flood.size() - written);
        if (count > 0) written += size_t(count);
        host::process::ReadBackgroundOutput(job[0]);
        if (BackgroundOutputWaiting()) ShowAsTheEditorDoes();
        DrawFrame();
        ASSERT_EQ(terminal.Row(screen.cursorRow), kPromptAndLine) << "frame " << frame;
        ASSERT_LT(frame, kRows) << "no way forward";
    }
    std::vector<std::string> rows = terminal.AllRows();
    int next = 1;
    for (const std::string& row : rows) {
        if (row.empty() || row == kPromptAndLine) continue;
        ASSERT_EQ(row, std::to_string(next)) << "a row lost or out of order";
        ++next;
    }
    EXPECT_EQ(next, kRows + 1);
    EXPECT_EQ(rows.back(), kPromptAndLine);
}

}  // namespace
