// Tab completion in a real terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "terminal_session.h"

namespace {

TEST(CompletionInATerminal, TabCompletesAndCyclesNamesOfTheDirectory) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    // The contents differ from the file names, so a row with "beta-content" can come only from
    // cat's output and not from the typed command.
    for (const char* file : {"alpha.txt", "alpine.txt", "beta"}) std::ofstream(root + "/" + file) << file << "-content";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
    ASSERT_TRUE(session.WaitForText(root + ">")) << session.ScreenText();
    session.Type("cat al\t");
    // Both names match "al"; the first Tab offers the alphabetically first, and the next Tab
    // replaces it instead of adding to it.
    ASSERT_TRUE(session.WaitForText(root + ">cat alpha.txt")) << session.ScreenText();
    session.Type("\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat alpine.txt")) << session.ScreenText();
    session.Type("\x1b");
    // Waits for the bare prompt, since keys typed after Esc belong to a fresh line.
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">"; }));
    session.Type("cat be\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat beta")) << session.ScreenText();
    session.Type("\r");
    // cat found the file by its real name
    EXPECT_TRUE(session.WaitUntil([&] { return session.FindRow("beta-content") != -1; })) << session.ScreenText();
}

// What a bash user expects of Tab: the quote closes and the cycle replaces
// name and quote alike; $HOME/ is searched in HOME's directory and stays as
// typed; after --option= the part after '=' is completed.
class BashHabitsOfTab : public ::testing::Test {
protected:
    // The two names with a space share "my d", so they form a cycle that needs quotes. No name in
    // the root begins with "Do", so a completion to Documents.txt can come only from the home
    // directory.
    void SetUp() override {
        std::ofstream(root + "/my diary") << "the diary\n";
        std::ofstream(root + "/my documents") << "the documents\n";
        std::ofstream(root + "/alpha.txt") << "alpha\n";
        // Has to come before the file inside it, because ofstream creates no directories.
        ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
        std::ofstream(home + "/Documents.txt") << "in the home directory\n";
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin", "HOME=" + home},
                      root);
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    }
    // Compares the cursor's whole row, so older prompts higher up do not count and neither does a
    // prompt with text left behind it.
    bool AtPrompt() {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">"; });
    }
    bool LineIs(const std::string& line) {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">" + line; });
    }
    // Counts rows that equal the text exactly; a command line that merely contains it is not
    // counted.
    int RowsWith(const std::string& text) {
        int count = 0;
        for (int row = 0; row < 25; ++row) count += session.RowText(row) == text;
        return count;
    }
    // The order of these members matters: root refers into directory and home is built from root,
    // so both need directory to exist first. The session is declared last and is therefore
    // destroyed before the directory.
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::string home = root + "/home";
    TerminalSession session;
};

TEST_F(BashHabitsOfTab, ANameInAnOpenQuoteClosesItAndTheNextTabReplacesBoth) {
    session.Type("cat \"my d\t");
    ASSERT_TRUE(LineIs("cat \"my diary\"")) << session.ScreenText();
    session.Type("\t");
    // The second Tab has to take back the closing quote that the first one added, or the line
    // would read "my diary"" with more behind it.
    ASSERT_TRUE(LineIs("cat \"my documents\"")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("the documents") != -1; })) << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    // Here "my di" fits one name only, and the quote that closes it must be the single one that
    // opened it.
    session.Type("cat 'my di\t");
    ASSERT_TRUE(LineIs("cat 'my diary'")) << session.ScreenText();
    session.Type("\r");
    EXPECT_TRUE(session.WaitUntil([&] { return session.FindRow("the diary") != -1; })) << session.ScreenText();
}

TEST_F(BashHabitsOfTab, AWordThatBeginsWithAVariableIsSearchedInItsValueAndKeptAsTyped) {
    for (const char* word : {"$HOME/Do", "${HOME}/Do", "\"$HOME/Do"}) {
        session.Type(std::string("cat ") + word + "\t");
        // Only the word that opens with a double quote gets one at its end; "$HOME/Do becomes
        // "$HOME/Documents.txt" while the variable's name stays in the line.
        std::string completed = std::string(word) + "cuments.txt" + (word[0] == '"' ? "\"" : "");
        ASSERT_TRUE(LineIs("cat " + completed)) << word << "\n" << session.ScreenText();
        // Output of the earlier rounds is still on the screen, so finding the text proves nothing.
        // The count from before Enter has to grow.
        int shown = RowsWith("in the home directory");
        session.Type("\r");
        ASSERT_TRUE(session.WaitUntil([&] { return RowsWith("in the home directory") > shown; }))
            << word << "\n" << session.ScreenText();
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    }
}

TEST_F(BashHabitsOfTab, ThePartAfterAnOptionsEqualsSignIsCompleted) {
    // The brackets that printf adds set its output apart from the command line, and they show that
    // option and completed name arrived as one argument.
    session.Type("printf '[%s]\\n' --file=al\t");
    ASSERT_TRUE(LineIs("printf '[%s]\\n' --file=alpha.txt")) << session.ScreenText();
    session.Type("\r");
    EXPECT_TRUE(session.WaitUntil([&] { return session.FindRow("[--file=alpha.txt]") != -1; })) << session.ScreenText();
}

}  // namespace

namespace {

TEST(TextInATerminal, AccentedLettersReachTheCommandAndFileNamesAsUtf8) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::ofstream(root + "/caf\xc3\xa9.txt") << "coffee\n";
    std::ofstream(root + "/\xe6\x97\xa5.txt") << "sun\n";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
    ASSERT_TRUE(session.WaitForText(root + ">")) << session.ScreenText();
    session.Type("echo na\xc3\xafve\r");
    // The line breaks on both sides demand a row of its own, which the echoed command line cannot
    // satisfy.
    ASSERT_TRUE(session.WaitForText("\nna\xc3\xafve\n")) << session.ScreenText();
    session.Type("cat \t");
    // Names in any script are offered, in the order of their characters.
    ASSERT_TRUE(session.WaitForText(">cat caf\xc3\xa9.txt")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForText("\ncoffee\n")) << session.ScreenText();
    // An empty word matches both files. The order is by character, so "c" (U+0063) comes before
    // U+65E5, and the second Tab reaches the latter.
    session.Type("cat \t\t");
    ASSERT_TRUE(session.WaitForText(">cat \xe6\x97\xa5.txt")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForText("\nsun\n")) << session.ScreenText();
}

}  // namespace
