/*
 * Logs the bytes written to a child's terminal together with their origins, so that what stays
 * unread can be split afterwards. When the unread bytes equal the log's tail, the origins decide
 * byte by byte; otherwise whole answers are searched for and cut out. The log must be cleared
 * before each child.
 */
#include "platform/host/child_input.h"

#include <errno.h>
#include <unistd.h>

namespace host {

namespace {

// A terminal's input queue holds 4 KiB: older bytes were read for certain.
constexpr size_t kKeptBytes = 8192;

struct InputLog {
    std::string bytes;
    std::string origins;  // one InputOrigin a byte
};

InputLog inputLog;

void Record(const char* bytes, size_t count, InputOrigin origin) {
    inputLog.bytes.append(bytes, count);
    inputLog.origins.append(count, char(origin));
    // Trimming waits for twice the kept size, so the strings are not shifted on each write: at
    // 16385 bytes the oldest 8193 go. Both lose the same count, because one index must name the
    // same byte in each.
    if (inputLog.bytes.size() > 2 * kKeptBytes) {
        size_t drop = inputLog.bytes.size() - kKeptBytes;
        inputLog.bytes.erase(0, drop);
        inputLog.origins.erase(0, drop);
    }
}

bool IsTailOfLog(const std::string& unread, bool crToNl) {
    if (unread.size() > inputLog.bytes.size()) return false;
    size_t start = inputLog.bytes.size() - unread.size();
    for (size_t i = 0; i < unread.size(); ++i) {
        char written = inputLog.bytes[start + i];
        if (crToNl && written == '\r') written = '\n';
        if (written != unread[i]) return false;
    }
    return true;
}

}  // namespace

void ForgetChildInput() {
    inputLog.bytes.clear();
    inputLog.origins.clear();
}

size_t WriteChildInput(int fd, const char* bytes, size_t count, InputOrigin origin) {
    size_t done = 0;
    while (done < count) {
        ssize_t written = write(fd, bytes + done, count - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += size_t(written);
    }
    // Only bytes the descriptor took are logged; counting the rest would spoil the tail
    // comparison.
    Record(bytes, done, origin);
    return done;
}

std::string TypedPartOfUnread(const std::string& unread, bool crToNl) {
    std::string typed;
    if (IsTailOfLog(unread, crToNl)) {
        // The log's own bytes are returned, so a CR that was read back as LF is a CR again.
        size_t start = inputLog.bytes.size() - unread.size();
        for (size_t i = start; i < inputLog.bytes.size(); ++i)
            if (inputLog.origins[i] == char(InputOrigin::kTyped)) typed += inputLog.bytes[i];
        return typed;
    }
    // The line discipline edited the line (an erase or kill key): the
    // answers are taken out where they still stand whole, newest first.
    typed = unread;
    if (crToNl)
        for (char& c : typed)
            if (c == '\n') c = '\r';
    size_t end = inputLog.origins.size();
    while (end > 0) {
        // With origins "ttaat", last is 3 and first is 2: bytes 2 and 3 form one answer, and end
        // becomes 2.
        size_t last = inputLog.origins.find_last_of(char(InputOrigin::kAnswer), end - 1);
        if (last == std::string::npos) break;
        size_t first = inputLog.origins.find_last_not_of(char(InputOrigin::kAnswer), last);
        first = first == std::string::npos ? 0 : first + 1;
        std::string answer = inputLog.bytes.substr(first, last + 1 - first);
        size_t at = typed.rfind(answer);
        if (at != std::string::npos) typed.erase(at, answer.size());
        end = first;
    }
    return typed;
}

}  // namespace host
