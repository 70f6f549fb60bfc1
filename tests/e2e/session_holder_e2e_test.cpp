// The process that holds the children's terminal keeps nothing of the
// shell's open but its socket and that terminal.
#include <gtest/gtest.h>
#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <fstream>

#include "terminal_session.h"

namespace {

// Reads the links under /proc, one entry such as "0 -> /dev/null" for each descriptor. A directory
// that cannot be opened gives an empty list, which fails the counts in the test rather than
// passing them.
std::vector<std::string> OpenDescriptors(pid_t pid) {
    std::vector<std::string> targets;
    std::string directory = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(directory.c_str());
    if (!fds) return targets;
    while (struct dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        char target[PATH_MAX] = {};
        // readlink adds no terminating zero, so the text is cut by its length. A link that cannot
        // be read still counts, shown as "?".
        ssize_t length = readlink((directory + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        std::string shown = length > 0 ? std::string(target, size_t(length)) : "?";
        targets.push_back(std::string(entry->d_name) + " -> " + shown);
    }
    closedir(fds);
    return targets;
}

TEST(SessionHolder, KeepsOnlyItsSocketAndTheChildrensTerminal) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    session.Type("echo ran\r");
    ASSERT_TRUE(session.WaitForText("\nran\n/tmp>")) << session.ScreenText();
    std::ifstream children("/proc/" + std::to_string(session.Pid()) + "/task/" + std::to_string(session.Pid()) +
                           "/children");
    // The first child the kernel lists is taken as the holder; an empty list leaves no positive
    // number here, and the test stops.
    pid_t holder = -1;
    children >> holder;
    ASSERT_GT(holder, 0);
    std::vector<std::string> open = OpenDescriptors(holder);
    int sockets = 0, terminals = 0;
    for (const std::string& fd : open) {
        if (fd.find("socket:") != std::string::npos) ++sockets;
        if (fd.find("/dev/pts/") != std::string::npos) ++terminals;
    }
    EXPECT_EQ(sockets, 1) << testing::PrintToString(open);
    EXPECT_EQ(terminals, 1) << testing::PrintToString(open);
    // The total catches what neither search names, such as a regular file left open: three
    // standard descriptors, one socket and one terminal make 5.
    EXPECT_EQ(open.size(), 5u) << testing::PrintToString(open);  // 0 to 2 are /dev/null
}

}  // namespace
