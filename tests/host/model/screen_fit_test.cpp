// The model on fewer rows and on more again, as a terminal that is resized
// moves its own rows: those above go to its scrollback, and come back.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/model/scrolled_rows.h"
#include "platform/host/model/screen_fit.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::model;

namespace {

std::string RowText(int row) {
    std::string text;
    for (int column = 0; column < screen.columns; ++column)
        text += char(screen.video[CellOffset(uint8_t(row), uint8_t(column))]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ForgetRowsAboveTheScreen();
        ScreenReset(30);
        for (int line = 1; line <= 25; ++line)
            for (char c : std::to_string(line) + "\r\n") ScreenPutCharacter(uint8_t(c));
    }
    void TearDown() override { ForgetRowsAboveTheScreen(); }
};

TEST_F(ScreenFit, FewerRowsThenMoreBringTheRowsAboveBack) {
    FitScreenToRows(15);
    EXPECT_EQ(screen.rows, 15);
    EXPECT_EQ(screen.cursorRow, 14);
    EXPECT_EQ(RowText(0), "12");
    LetGoOfSentRows(scrolledRows.rows.size());  // as a frame does: the terminal has them
    FitScreenToRows(30);
    EXPECT_EQ(screen.rows, 30);
    EXPECT_EQ(screen.cursorRow, 25) << "on the row it had";
    for (int line = 1; line <= 25; ++line) EXPECT_EQ(RowText(line - 1), std::to_string(line));
    EXPECT_EQ(RowsAboveTheScreen(), 0u);
}

// Rows the terminal has not been sent yet are newer than those it could
// bring back: none comes back over them.
TEST_F(ScreenFit, NoRowComesBackWhileRowsAreStillToBeSent) {
    FitScreenToRows(15);
    FitScreenToRows(30);
    EXPECT_EQ(screen.cursorRow, 14);
    EXPECT_EQ(RowText(0), "12");
}

// A clear of the scrollback leaves nothing to bring back.
TEST_F(ScreenFit, NothingComesBackAfterTheScrollbackWasCleared) {
    FitScreenToRows(15);
    LetGoOfSentRows(scrolledRows.rows.size());
    ForgetRowsAboveTheScreen();
    FitScreenToRows(30);
    EXPECT_EQ(RowText(0), "12");
}

}  // namespace
