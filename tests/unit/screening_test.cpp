/*
 * Runs whole shell sessions from typed commands and checks the shell's own messages, the number of
 * programs run and the history. Session adds the closing "bye" and returns when the shell has
 * ended; Messages then picks the shell's lines off the screen, so it must be called before the
 * next reset.
 */
#include "sim_session.h"

class ScreeningTest : public SimTest {
protected:
    // Runs one command through the shell and reports what was written and run.
    void Session(const std::string& keys) {
        sim::TypeKeys(keys + "bye\r");
        sim::RunShell();
    }
    // The colon in the prefix keeps the banner, "SHELL V1.62", out of the result.
    std::vector<std::string> Messages() {
        std::vector<std::string> lines;
        for (const std::string& line : ScreenLines())
            if (line.rfind("SHELL: ", 0) == 0) lines.push_back(line);
        return lines;
    }
};

// A "set" with a space and text after it draws a warning but still runs unless it is also refused.
// The refused rows all hold "shell" together with "del" or "ren" in any letter case, even inside
// words such as "delta" and "children", so "set shell=delta" gets both messages.
TEST_F(ScreeningTest, WarningsRefusalsAndWhatStillRuns) {
    struct Case {
        const char* command;
        std::vector<std::string> messages;
        bool runs;
    } cases[] = {
        {"set path=c:\\dos", {"SHELL: Cannot set environment variables"}, true},
        {"SET X=1", {"SHELL: Cannot set environment variables"}, true},
        {"set", {}, true},
        {"SETX", {}, true},
        {"set=", {}, true},
        {"del shell.bak", {"SHELL: Access denied"}, false},
        {"ren shell.exe old.exe", {"SHELL: Access denied"}, false},
        {"rename c:\\shell\\x y", {"SHELL: Access denied"}, false},
        {"copy shell.exe delta", {"SHELL: Access denied"}, false},
        {"type shell.doc > children.lst", {"SHELL: Access denied"}, false},
        {"DEL MySheLL.txt", {"SHELL: Access denied"}, false},
        {"type shell.doc", {}, true},
        {"del x.txt", {}, true},
        {"set shell=delta", {"SHELL: Cannot set environment variables", "SHELL: Access denied"}, false},
        {"history ", {}, true},
        {"history 5", {}, true},
        {"exit", {}, true},  // COMMAND.COM's own EXIT, as DOS has it
        {"logout", {}, true},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA"});
        Session(std::string(c.command) + "\r");
        std::vector<std::string> expected = c.messages;
        expected.push_back("SHELL: Terminating");
        EXPECT_EQ(Messages(), expected) << c.command;
        EXPECT_EQ(sim::Runs().size(), c.runs ? 1u : 0u) << c.command;
        EXPECT_EQ(Str(history[1]), c.command) << "refused commands are recorded too";
    }
}

TEST_F(ScreeningTest, HistoryListsItselfLastInAnyLetterCase) {
    for (const char* command : {"history", "History", "HISTORY"}) {
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA"});
        Session(std::string(command) + "\r");
        // The banner and mouse line fill rows 0 to 2 and the prompt row 3, so the list starts in
        // row 4.
        EXPECT_EQ(Row(4), std::string(" 1 ") + command);
        EXPECT_TRUE(sim::Runs().empty());
    }
}

TEST_F(ScreeningTest, NumbersPastNineTakeBothColumns) {
    std::string keys;
    for (int i = 1; i <= 11; ++i) keys += "echo " + std::to_string(i) + "\r";
    Session(keys + "history\r");
    // Three opening lines, 12 prompts and 12 entries come to 27 rows, too many for 25, so the list
    // is found by its first entry.
    int first = -1;
    for (int row = 0; row < 25; ++row)
        if (Row(row) == " 1 echo 1") first = row;
    ASSERT_NE(first, -1) << testing::PrintToString(ScreenLines());
    EXPECT_EQ(Row(first + 8), " 9 echo 9");
    EXPECT_EQ(Row(first + 9), "10 echo 10");
    EXPECT_EQ(Row(first + 11), "12 history");
}
