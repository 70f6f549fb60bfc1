// How a command's interpreter is started. The bundled COMMAND.COM is an sh
// script that runs each command in bash; started as a program, an sh starts
// first only to start bash. After a line "#:bash -c" the file holds a bash
// -c script that does the same in bash's own process: that script is given
// to bash directly, where bash is on PATH and KOMBA_INTERPRETER names no
// other interpreter.
#ifndef SHELL_PLATFORM_HOST_INTERPRETER_START_H
#define SHELL_PLATFORM_HOST_INTERPRETER_START_H

#include <string>
#include <vector>

namespace host::process {

// The program to execute and its arguments after the program's name.
struct ProgramStart {
    std::string path;
    std::vector<std::string> arguments;
};

// What `interpreter` with the one argument `tail` is started as, given the
// file's text (empty when it cannot be read), the bash found on PATH (empty
// when none) and the value of KOMBA_INTERPRETER.
ProgramStart ChooseInterpreterStart(const std::string& interpreter, const std::string& tail,
                                    const std::string& text, const std::string& bash,
                                    const std::string& requested);

// The same for the file as it is now, the shell's PATH and environment.
ProgramStart InterpreterStart(const std::string& interpreter, const std::string& tail);

}  // namespace host::process

#endif
