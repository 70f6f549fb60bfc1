#include "platform/host/process/child_input.h"

#include <errno.h>
#include <unistd.h>

namespace host::process {

namespace {

// A terminal's input queue holds 4 KiB: older bytes were read for certain.
constexpr size_t kKeptBytes = 8192;

struct InputLog {
    std::string bytes;
    std::string origins;          // one InputOrigin a byte
    std::vector<long> arrivals;  // one a byte; 0 for bytes with no time
};

InputLog inputLog;

void Record(const char* bytes, size_t count, InputOrigin origin, const long* arrivals) {
    inputLog.bytes.append(bytes, count);
    inputLog.origins.append(count, char(origin));
    for (size_t i = 0; i < count; ++i) inputLog.arrivals.push_back(arrivals ? arrivals[i] : 0);
    if (inputLog.bytes.size() > 2 * kKeptBytes) {
        size_t drop = inputLog.bytes.size() - kKeptBytes;
        inputLog.bytes.erase(0, drop);
        inputLog.origins.erase(0, drop);
        inputLog.arrivals.erase(inputLog.arrivals.begin(), inputLog.arrivals.begin() + long(drop));
    }
}

size_t WriteWithoutWaiting(int fd, const char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t written = write(fd, bytes + done, count - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += size_t(written);
    }
    return done;
}

bool SameKey(char written, char unread, bool crToNl) {
    if (crToNl && written == '\r') written = '\n';
    return written == unread;
}

bool IsTailOfLog(const std::string& unread, bool crToNl) {
    if (unread.size() > inputLog.bytes.size()) return false;
    size_t start = inputLog.bytes.size() - unread.size();
    for (size_t i = 0; i < unread.size(); ++i)
        if (!SameKey(inputLog.bytes[start + i], unread[i], crToNl)) return false;
    return true;
}

// The keys of the log's tail of `count` bytes, the answers left out.
TimedKeys TypedTail(size_t count) {
    TimedKeys typed;
    for (size_t i = inputLog.bytes.size() - count; i < inputLog.bytes.size(); ++i) {
        if (inputLog.origins[i] != char(InputOrigin::kTyped)) continue;
        typed.bytes += inputLog.bytes[i];
        typed.arrivals.push_back(inputLog.arrivals[i]);
    }
    return typed;
}

// Times for keys that the line discipline has edited: walking back from
// both ends, each key takes the time of the newest typed byte of the log
// that it matches; one that matches none takes the time of the key after it.
std::vector<long> ArrivalsOfEdited(const std::string& typed) {
    std::vector<long> arrivals(typed.size(), 0);
    size_t searchEnd = inputLog.bytes.size();
    long later = 0;
    for (size_t i = searchEnd; i-- > 0;)
        if (inputLog.origins[i] == char(InputOrigin::kTyped)) {
            later = inputLog.arrivals[i];
            break;
        }
    for (size_t key = typed.size(); key-- > 0;) {
        for (size_t at = searchEnd; at-- > 0;) {
            if (inputLog.origins[at] != char(InputOrigin::kTyped)) continue;
            if (!SameKey(inputLog.bytes[at], typed[key] == '\r' ? '\n' : typed[key], true)) continue;
            later = inputLog.arrivals[at];
            searchEnd = at;
            break;
        }
        arrivals[key] = later;
    }
    return arrivals;
}

}  // namespace

void AppendKeys(TimedKeys& keys, const char* bytes, size_t count, long arrival) {
    keys.bytes.append(bytes, count);
    keys.arrivals.insert(keys.arrivals.end(), count, arrival);
}

void AppendKeys(TimedKeys& keys, const TimedKeys& more) {
    keys.bytes += more.bytes;
    keys.arrivals.insert(keys.arrivals.end(), more.arrivals.begin(), more.arrivals.end());
}

void ForgetChildInput() {
    inputLog.bytes.clear();
    inputLog.origins.clear();
    inputLog.arrivals.clear();
}

size_t WriteChildInput(int fd, const char* bytes, size_t count, InputOrigin origin) {
    size_t done = WriteWithoutWaiting(fd, bytes, count);
    Record(bytes, done, origin, nullptr);
    return done;
}

void WriteAnswer(int fd, const char* bytes, size_t count) { WriteChildInput(fd, bytes, count, InputOrigin::kAnswer); }

void WriteTypedKeys(int fd, TimedKeys& keys) {
    size_t done = WriteWithoutWaiting(fd, keys.bytes.data(), keys.bytes.size());
    Record(keys.bytes.data(), done, InputOrigin::kTyped, keys.arrivals.data());
    keys.bytes.erase(0, done);
    keys.arrivals.erase(keys.arrivals.begin(), keys.arrivals.begin() + long(done));
}

TimedKeys TypedPartOfUnread(const std::string& unread, bool crToNl) {
    if (IsTailOfLog(unread, crToNl)) return TypedTail(unread.size());
    // The line discipline edited the line (an erase or kill key): the
    // answers are taken out where they still stand whole, newest first.
    TimedKeys typed;
    typed.bytes = unread;
    if (crToNl)
        for (char& c : typed.bytes)
            if (c == '\n') c = '\r';
    size_t end = inputLog.origins.size();
    while (end > 0) {
        size_t last = inputLog.origins.find_last_of(char(InputOrigin::kAnswer), end - 1);
        if (last == std::string::npos) break;
        size_t first = inputLog.origins.find_last_not_of(char(InputOrigin::kAnswer), last);
        first = first == std::string::npos ? 0 : first + 1;
        std::string answer = inputLog.bytes.substr(first, last + 1 - first);
        size_t at = typed.bytes.rfind(answer);
        if (at != std::string::npos) typed.bytes.erase(at, answer.size());
        end = first;
    }
    typed.arrivals = ArrivalsOfEdited(typed.bytes);
    return typed;
}

}  // namespace host::process
