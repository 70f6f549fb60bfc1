// One Tab against a real sh: a directory holding one file of any name, a
// line typed up to part of that name in one of the quoting contexts of sh,
// then Tab. What Tab leaves in the line is run by bash and by dash with
// globbing off: the word must come back as the name, and nothing else may
// run (no file besides the name may appear). Shared by the property test,
// which draws cases from a fixed seed, and by the fuzz target.
#ifndef SHELL_TESTS_FUZZ_TAB_IN_SH_H
#define SHELL_TESTS_FUZZ_TAB_IN_SH_H

#include <ctype.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "completion/file_completion.h"
#include "core/shell_globals.h"
#include "platform/host/text/cp437.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::text;

namespace tab_in_sh {

// Pieces of names: one character each, but for the payloads, which are
// commands that would run if the quoting let them out.
const char* const kPieces[] = {
    "a", "b", "x", "M", "1", " ", "'", "\"", "$", "`", "\\", ";", "&", "|", "(", ")", "{", "}", "<", ">",
    "*", "?", "[", "]", "~", "#", "=", "!", "-", ".", ",", ":", "%", "^", "\n", "\t", "\xc3\xa9", "\x80",
    "$(touch M)", "`touch M`", ";touch M;", "'\\''", "$IFS", "\"$(touch M)\"", "\\;touch${IFS}M", "${u:-x}",
    "$'\\''", "')", "\")", "`)", "}`", "\\b", "\\x", "\\\\", "$a",
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Commands that may stand before the one completed: each closes what it
// opens, prints nothing, and must not change how the word is read. After
// a 'case' inside $(...), whose patterns end in ')', nothing is completed.
const char* const kEarlierCommands[] = {
    ": 'x y'; ", ": \"$(echo ')')\"; ", ": `echo x`; ", ": ${u:-\"}\"}; ", ": $((1+(2))); ", ": \"a\\\"b\"; ",
    "(: x); ", "{ : x; }; ", ": x\\ y # a comment\n", ": $(case x in x) :;; esac); ", ": \"`echo \\\"x\\\"`\"; ",
    ": ${u#*}; ", "x=$(: \"(\"); ",
};
constexpr size_t kEarlierCommandCount = sizeof kEarlierCommands / sizeof kEarlierCommands[0];

enum Encoding { kPlain, kSingle, kDouble, kQuotedBrace, kDollarSingle };

struct Context {
    const char* name;
    const char* opener;  // typed before the word
    Encoding encoding;   // how the user typed the part of the name
    int backquotes;      // levels of `...` around the word, each inside "..."
    int bareBackquotes;  // levels of `...` not inside "...", inside those
    const char* closer;  // typed after Tab to end the line
    bool bashOnly;       // dash reads it otherwise: only that nothing runs is checked there
    bool inDirectory;    // the word names the directory through $D, and the output holds it
    const char* shown;   // what the word holds before the name besides that directory
    bool refused;        // nothing may be completed here
};

const Context kContexts[] = {
    {"plain", "printf '[%s]' ", kPlain, 0, 0, "", false, false, "", false},
    {"single quotes", "printf '[%s]' '", kSingle, 0, 0, "", false, false, "", false},
    {"double quotes", "printf '[%s]' \"", kDouble, 0, 0, "", false, false, "", false},
    {"backquotes in double quotes", "printf '[%s]' \"`printf '%s' ", kPlain, 1, 0, "`\"", false, false, "", false},
    {"backquotes", "x=`printf '%s' ", kPlain, 0, 1, "`; printf '[%s]' \"$x\"", false, false, "", false},
    {"single quotes in backquotes", "x=`printf '%s' '", kSingle, 0, 1, "`; printf '[%s]' \"$x\"", false, false, "", false},
    {"double quotes in backquotes", "x=`printf '%s' \"", kDouble, 0, 1, "`; printf '[%s]' \"$x\"", false, false, "", false},
    // bash reads some escapes of a `...` inside a `...` inside "..." otherwise
    {"backquotes in backquotes", "printf '[%s]' \"`printf '%s' \"\\`printf '%s' ", kPlain, 2, 0, "\\`\"`\"",
     false, false, "", true},
    {"command substitution", "printf '[%s]' \"$(printf '%s' ", kPlain, 0, 0, ")\"", false, false, "", false},
    {"double quotes in command substitution", "printf '[%s]' \"$(printf '%s' \"", kDouble, 0, 0, ")\"", false,
     false, "", false},
    {"single quotes in command substitution", "printf '[%s]' \"$(printf '%s' '", kSingle, 0, 0, ")\"", false,
     false, "", false},
    {"brace word", "printf '[%s]' ${u:-", kPlain, 0, 0, "}", false, false, "", false},
    {"brace word in double quotes", "printf '[%s]' \"${u:-", kQuotedBrace, 0, 0, "}\"", false, false, "", false},
    {"dollar single quotes", "printf '[%s]' $'", kDollarSingle, 0, 0, "", true, false, "", false},
    {"dollar double quotes", "printf '[%s]' $\"", kDouble, 0, 0, "", true, false, "", false},
    {"after --option=", "printf '[%s]' --file=", kPlain, 0, 0, "", false, false, "--file=", false},
    {"after $D/", "printf '[%s]' $D/", kPlain, 0, 0, "", false, true, "", false},
    {"after \"${D}/", "printf '[%s]' \"${D}/", kDouble, 0, 0, "", false, true, "", false},
};
constexpr size_t kContextCount = sizeof kContexts / sizeof kContexts[0];

struct Case {
    std::vector<std::string> characters;  // the name, a character a piece
    size_t context;
    size_t typed;  // characters of the name typed before Tab
    // Characters the user typed as they are, unquoted: what sh makes of the
    // typed part is then not known here, only that nothing else may run.
    std::vector<bool> raw;
    std::string earlier;  // commands typed before the one completed
};

// Characters that a user may type bare: each changes what sh reads.
inline bool MayTypeBare(const std::string& ch) {
    return ch.size() == 1 && std::string("$`\\~'\"{*").find(ch[0]) != std::string::npos;
}

template <typename Next>
Case MakeCase(Next next) {
    Case c;
    c.context = next() % kContextCount;
    size_t pieces = 1 + next() % 8;
    size_t bytes = 0;
    for (size_t i = 0; i < pieces; ++i) {
        std::string piece = kPieces[next() % kPieceCount];
        if (bytes + piece.size() > 200) break;
        bytes += piece.size();
        // Payloads are several characters; a character past ASCII is one.
        if (static_cast<unsigned char>(piece[0]) >= 0x80)
            c.characters.push_back(piece);
        else
            for (char ch : piece) c.characters.push_back(std::string(1, ch));
    }
    std::string name;
    for (const std::string& ch : c.characters) name += ch;
    if (name == "." || name == "..") c.characters.push_back("x");
    c.typed = next() % (c.characters.size() + 1);
    for (size_t count = next() % 3; count > 0; --count) c.earlier += kEarlierCommands[next() % kEarlierCommandCount];
    bool sloppy = next() % 4 == 0;
    for (size_t i = 0; i < c.typed; ++i) c.raw.push_back(sloppy && MayTypeBare(c.characters[i]) && next() % 2 == 0);
    return c;
}

inline std::string Name(const Case& c) {
    std::string name;
    for (const std::string& ch : c.characters) name += ch;
    return name;
}

inline std::string Encode(Encoding encoding, const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        switch (encoding) {
        case kPlain:
            if (!isalnum(ch) && ch < 0x80) out += '\\';
            break;
        case kSingle:
            if (ch == '\'') {
                out += "'\\''";
                continue;
            }
            break;
        case kDouble: case kQuotedBrace:
            if (ch == '$' || ch == '`' || ch == '"' || ch == '\\' || (encoding == kQuotedBrace && ch == '}'))
                out += '\\';
            break;
        case kDollarSingle:
            // bash's own escapes, which a completion does not follow
            if (ch == '\'' || ch == '\\') out += '\\';
            break;
        }
        out += char(ch);
    }
    return out;
}

inline std::string EscapeForBackquotes(const std::string& text, bool inDoubleQuotes) {
    std::string out;
    for (char ch : text) {
        if (ch == '\\' || ch == '`' || ch == '$' || (inDoubleQuotes && ch == '"')) out += '\\';
        out += ch;
    }
    return out;
}

inline std::string Read(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(count));
    return out;
}

// What `shell script` writes to its standard output, run in `directory`.
inline std::string RunScript(const char* shell, const std::string& script, const std::string& directory) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "(no pipe)";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 2);
        dup2(null, 0);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execlp(shell, shell, script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out = Read(pipeFds[0]);
    close(pipeFds[0]);
    int status;
    waitpid(pid, &status, 0);
    return out;
}

inline std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* d = opendir(directory.c_str())) {
        while (dirent* entry = readdir(d))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
        closedir(d);
    }
    return names;
}

inline bool HasShell(const char* shell) {
    static int bash = -1, dash = -1;
    int& known = shell[0] == 'b' ? bash : dash;
    if (known < 0) known = system((std::string("command -v ") + shell + " >/dev/null 2>&1").c_str()) == 0;
    return known == 1;
}

struct Outcome {
    bool completed = false;
    std::string failure;  // empty when everything held
};

// A name made of these is offered in every context and must be completed.
inline bool IsTame(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (unsigned char ch : name)
        if (!isalnum(ch) && ch != '.' && ch != '-' && ch != ',' && ch != ' ') return false;
    return true;
}

inline std::string LineOf(const EditorState& state) { return host::text::Utf8OfCodePoints(state.line.chars, state.line.Length()); }

inline void TabOnce(EditorState& state) { CompleteAtEndOfLine(state); }

inline Outcome Check(const Case& c) {
    Outcome outcome;
    const Context& context = kContexts[c.context];
    std::string name = Name(c);
    char rootTemplate[] = "/tmp/shell-tab-XXXXXX";
    std::string root = mkdtemp(rootTemplate);
    std::string work = root + "/w";
    mkdir(work.c_str(), 0755);
    std::ofstream(work + "/" + name) << "x";
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) previous[0] = 0;
    if (chdir(work.c_str()) != 0) return outcome;
    setenv("D", work.c_str(), 1);
    unsetenv("u");

    std::string word;
    bool anyRaw = false;
    for (size_t i = 0; i < c.typed; ++i) {
        std::string ch = c.raw[i] ? c.characters[i] : Encode(context.encoding, c.characters[i]);
        for (int level = 0; level < context.bareBackquotes; ++level) ch = EscapeForBackquotes(ch, false);
        for (int level = 0; level < context.backquotes; ++level) ch = EscapeForBackquotes(ch, true);
        word += ch;
        anyRaw = anyRaw || c.raw[i];
    }
    std::string typedLine = c.earlier + context.opener + word;
    std::u32string typedCharacters;
    if (!host::text::CodePointsOfUtf8(typedLine, typedCharacters)) typedLine = c.earlier + context.opener;  // not typeable: type none of it
    host::text::CodePointsOfUtf8(typedLine, typedCharacters);

    std::unique_ptr<EditorState> state(new EditorState());
    ScreenReset(25);
    state->promptWidth = 3;
    state->line.AssignBytes(typedCharacters.data(), uint32_t(typedCharacters.size()));
    searchPath.Clear();
    completionRestart = true;
    completionActive = false;
    pathCursor = 0;
    TabOnce(*state);
    std::string afterTab = LineOf(*state);
    outcome.completed = afterTab != typedLine;
    // The next Tab of the cycle takes the whole completion away, quote and
    // all, and offers the one name again.
    TabOnce(*state);
    if (LineOf(*state) != afterTab) outcome.failure = "a second Tab gave another line: " + LineOf(*state);

    // A bare '$(' the user typed runs as the user's own command: then only
    // the reading back of the word can be checked, not the marker.
    std::string script = root + "/script";
    bool typedRuns = false;
    if (anyRaw) {
        std::ofstream(script) << "set -f\nunset u\n" << typedLine << context.closer << "\n";
        for (const char* shell : {"bash", "dash"})
            if (HasShell(shell)) RunScript(shell, script, work);
        for (const std::string& entry : Entries(work)) {
            if (entry == name) continue;
            typedRuns = true;
            std::error_code error;
            std::filesystem::remove_all(work + "/" + entry, error);
        }
    }
    if (outcome.completed && outcome.failure.empty()) {
        std::ofstream(script) << "set -f\nunset u\n" << afterTab << context.closer << "\n";
        std::string expected = "[" + std::string(context.inDirectory ? work + "/" : "") +
                               context.shown + name + "]";
        for (const char* shell : {"bash", "dash"}) {
            if (!HasShell(shell)) continue;
            std::string out = RunScript(shell, script, work);
            bool exact = !(context.bashOnly && std::string(shell) == "dash") && !anyRaw;
            if (exact && out != expected) {
                outcome.failure = std::string(shell) + " read " + out + " for " + expected;
                break;
            }
        }
        unlink(script.c_str());
    }
    std::vector<std::string> entries = Entries(work);
    if (outcome.failure.empty() && !typedRuns && !(entries.size() == 1 && entries[0] == name))
        outcome.failure = "a file besides the name appeared: something ran";
    bool mayRefuse = c.earlier.find("case") != std::string::npos || context.refused;
    if (outcome.failure.empty() && outcome.completed && context.refused) outcome.failure = "completed where it must not";
    if (outcome.failure.empty() && !outcome.completed && IsTame(name) && c.typed < c.characters.size() && !mayRefuse)
        outcome.failure = "a plain name was not completed";
    if (!outcome.failure.empty())
        outcome.failure = std::string(context.name) + ": typed " + typedLine + " | after Tab " + afterTab + " | " +
                          outcome.failure;

    if (previous[0] && chdir(previous) != 0) outcome.failure += " (could not go back)";
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return outcome;
}

}  // namespace tab_in_sh

#endif
