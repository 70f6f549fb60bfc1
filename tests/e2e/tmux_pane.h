// tmux as the outer terminal: a server of the test's own, on its own socket
// and with no configuration, whose session "shell" the test starts; its
// pane read back as text, keys and bytes sent to it as a user's would be.
#ifndef SHELL_TESTS_E2E_TMUX_PANE_H
#define SHELL_TESTS_E2E_TMUX_PANE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

class TmuxPane {
public:
    // `socket` names the server; the process id in it keeps tests run at once apart.
    explicit TmuxPane(const std::string& socket) : socket(socket) {}
    // The server goes with the pane, and the socket it leaves behind.
    ~TmuxPane() {
        Tmux("kill-server");
        const char* directory = getenv("TMUX_TMPDIR");
        std::string base = directory && *directory ? directory : "/tmp";
        unlink((base + "/tmux-" + std::to_string(getuid()) + "/" + socket).c_str());
    }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    static bool Installed() { return system("command -v tmux >/dev/null 2>&1") == 0; }

    // Runs a tmux command against the server; what it printed.
    // -u: the pane's text is UTF-8 whatever the locale tmux was started in.
    std::string Tmux(const std::string& arguments) {
        std::string command = "tmux -u -L " + socket + " -f /dev/null " + arguments + " 2>/dev/null";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return output;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
        return output;
    }

    // The pane as capture-pane prints it with `options` ("-e", "-J -S - -E -").
    std::string Pane(const std::string& options = "") {
        return Tmux("capture-pane -p " + (options.empty() ? "" : options + " ") + "-t shell");
    }
    // The same, a row at a time, without trailing blanks.
    std::vector<std::string> PaneRows(const std::string& options = "") {
        std::vector<std::string> rows;
        std::istringstream lines(Pane(options));
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            rows.push_back(line);
        }
        return rows;
    }
    // The first row of the screen that is `text`, or -1.
    int RowOf(const std::string& text) {
        std::vector<std::string> rows = PaneRows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row] == text) return int(row);
        return -1;
    }

    // Asks `done` until it holds, for up to 30 seconds: that only bounds a failure.
    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            usleep(50 * 1000);
        }
        return false;
    }
    bool WaitForPaneText(const std::string& text) {
        return WaitFor([&] { return Pane().find(text) != std::string::npos; });
    }

    // Text typed as it is, and keys by tmux's names ("Enter", "Up Up").
    void Type(const std::string& text) { Tmux("send-keys -t shell -l '" + text + "'"); }
    void Keys(const std::string& names) { Tmux("send-keys -t shell " + names); }
    // Bytes as the terminal sends them (a mouse report), each as it is.
    void SendBytes(const std::string& bytes) {
        std::string hex;
        char byte[4];
        for (unsigned char c : bytes) {
            snprintf(byte, sizeof byte, "%02x ", c);
            hex += byte;
        }
        Tmux("send-keys -t shell -H " + hex);
    }
    // An SGR mouse report of button `code` at a 0-based cell.
    static std::string MouseReport(int code, int column, int row, bool release = false) {
        return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
               (release ? "m" : "M");
    }

private:
    std::string socket;
};

#endif
