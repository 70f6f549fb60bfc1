#include "platform/host/services/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <list>
#include <vector>

namespace host::services {

namespace {

struct CachedListing {
    dev_t device;
    ino_t inode;
    struct timespec modified, changed;
    DirectoryListing listing;
};

// A few directories: the word's own and those of PATH that walks visit.
constexpr size_t kCachedDirectories = 8;
// A directory changed this short a time before it was read may change again
// within the same tick of its clock, unseen: such a listing is not kept.
constexpr time_t kSettledSeconds = 2;

std::list<CachedListing> cache;  // most recently used first
DirectoryListing fresh;

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SettledBefore(const struct timespec& when, const struct timespec& readStart) {
    int64_t gap = int64_t(readStart.tv_sec - when.tv_sec) * 1000000000 + (readStart.tv_nsec - when.tv_nsec);
    return gap > int64_t(kSettledSeconds) * 1000000000;
}

bool ReadEntries(int fd, DirectoryListing& listing) {
    // Large batches: a directory of a million names takes a few dozen calls.
    static std::vector<char> buffer(1 << 20);
    listing.entries.clear();
    for (;;) {
        ssize_t count = getdents64(fd, buffer.data(), buffer.size());
        if (count < 0) return false;
        if (count == 0) return true;
        for (ssize_t at = 0; at < count;) {
            const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            listing.entries += char(entry->d_type);
            listing.entries += entry->d_name;
            listing.entries += '\0';
            at += entry->d_reclen;
        }
    }
}

}  // namespace

const DirectoryListing* ListDirectory(const std::string& directory) {
    struct stat before;
    if (stat(directory.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) return nullptr;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->device != before.st_dev || it->inode != before.st_ino) continue;
        if (SameTime(it->modified, before.st_mtim) && SameTime(it->changed, before.st_ctim)) {
            cache.splice(cache.begin(), cache, it);
            return &cache.front().listing;
        }
        cache.erase(it);
        break;
    }
    struct timespec readStart;
    clock_gettime(CLOCK_REALTIME, &readStart);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat opened;
    bool read = fstat(fd, &opened) == 0 && ReadEntries(fd, fresh);
    struct stat after;
    bool unchanged = read && fstat(fd, &after) == 0 && SameTime(opened.st_mtim, after.st_mtim) &&
                     SameTime(opened.st_ctim, after.st_ctim);
    close(fd);
    if (!read) return nullptr;
    if (!unchanged || !SettledBefore(after.st_mtim, readStart) || !SettledBefore(after.st_ctim, readStart))
        return &fresh;
    if (cache.size() == kCachedDirectories) cache.pop_back();
    cache.push_front(CachedListing{after.st_dev, after.st_ino, after.st_mtim, after.st_ctim, DirectoryListing()});
    cache.front().listing.entries.swap(fresh.entries);
    return &cache.front().listing;
}

}  // namespace host::services
