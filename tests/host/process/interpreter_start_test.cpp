// How the interpreter is started: the file as a program, or bash with the
// bash script the file holds.
#include <gtest/gtest.h>

#include "platform/host/process/interpreter_start.h"

using namespace host::process;

namespace {

const std::string kPath = "/home/komba/COMMAND.COM";
const std::string kTail = "/C ls -l";
const std::string kBash = "/usr/bin/bash";
const std::string kScript = "echo in bash\n";
// In sh the mark is a mere comment, and exec replaces the shell before reaching it, so the bash
// script below it never runs there.
const std::string kText = "#!/bin/sh\nexec sh -c \"$1\"\n#:bash -c\n" + kScript;

host::process::ProgramStart AsProgram() { return {kPath, {kTail}}; }
// Bash takes the word after the script as $0, so the tail arrives whole as $1, spaces included.
host::process::ProgramStart InBash(const std::string& script) {
    return {kBash, {"--norc", "--noprofile", "-i", "-c", script, "bash", kTail}};
}

struct Case {
    const char* what;
    // Empty text stands for an unreadable file, empty bash for none on PATH, empty requested for
    // no interpreter named.
    std::string text, bash, requested;
    host::process::ProgramStart expected;
};

TEST(InterpreterStart, BashGetsTheScriptAfterTheMarkOnlyWhereItIsTheInterpreter) {
    // Bash is expected only when the mark is alone on its line with text after it, a bash path is
    // given, and the request is empty or exactly "bash". A second mark stays in the script as
    // text.
    const Case cases[] = {
        {"the mark, bash on PATH", kText, kBash, "", InBash(kScript)},
        {"KOMBA_INTERPRETER=bash", kText, kBash, "bash", InBash(kScript)},
        {"another interpreter named", kText, kBash, "dash", AsProgram()},
        {"a path to bash is another program", kText, kBash, "/opt/bash", AsProgram()},
        {"no bash on PATH", kText, "", "", AsProgram()},
        {"no mark", "#!/bin/sh\necho plain\n", kBash, "", AsProgram()},
        {"the mark inside a line", "#!/bin/sh\necho '#:bash -c'\necho x\n", kBash, "", AsProgram()},
        {"the mark with more on its line", "#!/bin/sh\n#:bash -c -x\necho x\n", kBash, "", AsProgram()},
        {"nothing after the mark", "#!/bin/sh\n#:bash -c\n", kBash, "", AsProgram()},
        {"a file that could not be read", "", kBash, "", AsProgram()},
        {"the first mark counts", "#!/bin/sh\n#:bash -c\none\n#:bash -c\ntwo\n", kBash, "",
         InBash("one\n#:bash -c\ntwo\n")},
    };
    for (const Case& c : cases) {
        host::process::ProgramStart start = host::process::ChooseInterpreterStart(kPath, kTail, c.text, c.bash, c.requested);
        EXPECT_EQ(start.path, c.expected.path) << c.what;
        EXPECT_EQ(start.arguments, c.expected.arguments) << c.what;
    }
}

}  // namespace
