#include "platform/host/process/interpreter_start.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace host::process {

namespace {

// The line after which the file's text is a bash -c script.
constexpr char kBashScriptMark[] = "\n#:bash -c\n";
// One argument of a program may hold at most 128 KiB on Linux; a text near
// that is run as a program instead.
constexpr size_t kLongestText = 64 * 1024;

// What follows the mark, or "" when there is none.
std::string BashScriptOf(const std::string& text) {
    size_t mark = text.find(kBashScriptMark);
    return mark == std::string::npos ? "" : text.substr(mark + sizeof kBashScriptMark - 1);
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The first executable bash along PATH; looked up again only when PATH
// changes or that bash is no longer there.
std::string BashOnPath() {
    static std::string searched, found;
    const char* variable = getenv("PATH");
    std::string path = variable ? variable : "";
    if (path == searched && Executable(found)) return found;
    searched = path;
    found.clear();
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string directory = path.substr(start, end - start);
        std::string candidate = (directory.empty() ? std::string(".") : directory) + "/bash";
        if (candidate[0] == '/' && Executable(candidate)) {
            found = candidate;
            break;
        }
        start = end + 1;
    }
    return found;
}

// The file's text, or "" when it is no program, no script (a binary is not
// read past its start), cannot be read or is too long.
std::string ProgramText(const std::string& path) {
    if (!Executable(path)) return "";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[8192];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kLongestText) {
        text.append(buffer, size_t(count));
        if (text.compare(0, 2, "#!") != 0) break;
    }
    close(fd);
    return count < 0 || text.size() > kLongestText || text.compare(0, 2, "#!") != 0 ? "" : text;
}

}  // namespace

ProgramStart ChooseInterpreterStart(const std::string& interpreter, const std::string& tail,
                                    const std::string& text, const std::string& bash,
                                    const std::string& requested) {
    std::string script = BashScriptOf(text);
    bool bashWanted = requested.empty() || requested == "bash";
    if (bash.empty() || !bashWanted || script.empty()) return {interpreter, {tail}};
    return {bash, {"--norc", "--noprofile", "-i", "-c", script, "bash", tail}};
}

ProgramStart InterpreterStart(const std::string& interpreter, const std::string& tail) {
    const char* requested = getenv("KOMBA_INTERPRETER");
    std::string text = ProgramText(interpreter);
    return ChooseInterpreterStart(interpreter, tail, text, text.empty() ? "" : BashOnPath(),
                                  requested ? requested : "");
}

}  // namespace host::process
