// Directory searches over the real file system: DOS wildcard meaning, the
// host's own case-sensitive names, sorted so that repeated Tabs are predictable.
#include "platform/host/directory_search.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/host/cp437.h"
#include "platform/platform.h"

namespace host {

namespace {

struct Search {
    std::vector<std::string> names;
};

std::map<uint32_t, Search> searches;
uint32_t nextHandle = 1;

constexpr uint8_t kNoMoreFiles = 18;
constexpr uint8_t kPathNotFound = 3;
constexpr uint8_t kDirectoryAttribute = 0x10;

bool GlobMatches(const char* pattern, const char* name) {
    // '*' any run of characters, '?' any one; iterative with one backtrack point.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' || (*pattern && *pattern != '*' && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

void SplitPattern(const std::string& pattern, std::string& directory, std::string& name) {
    size_t slash = pattern.rfind('/');
    directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (directory.compare(0, 2, "~/") == 0 || directory == "~/") {
        const char* home = getenv("HOME");
        if (home) directory = home + directory.substr(1);
    }
}

bool HoldsControlCharacter(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

bool DeliverNext(SearchRecord& record) {
    auto found = searches.find(record.handle);
    if (found == searches.end() || record.position >= found->second.names.size()) return false;
    record.foundName.Assign(found->second.names[record.position++].c_str());
    return true;
}

}  // namespace

// As on DOS, "fo*.*" also matches names without an extension.
bool DosWildcardMatches(const std::string& pattern, const std::string& name) {
    if (GlobMatches(pattern.c_str(), name.c_str())) return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return GlobMatches(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

uint8_t FindEntries(const std::string& pattern, uint8_t attributeMask, SearchRecord& record) {
    std::string directory, namePattern;
    SplitPattern(pattern, directory, namePattern);
    DIR* dir = opendir(directory.c_str());
    if (!dir) return kPathNotFound;
    Search search;
    while (struct dirent* entry = readdir(dir)) {
        // '.', '..' and hidden names are never offered.
        if (entry->d_name[0] == '.') continue;
        if (!DosWildcardMatches(namePattern, entry->d_name)) continue;
        // A name that is no valid UTF-8 or that CP437 cannot show could not
        // be given back to the interpreter as itself.
        std::string shown;
        if (!Utf8TextToCp437(entry->d_name, shown)) continue;
        // A control character cannot be written as a plain word of the
        // interpreter (a newline ends the command), nor shown as what it is.
        if (HoldsControlCharacter(shown)) continue;
        if (!(attributeMask & kDirectoryAttribute)) {
            bool isDirectory = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat info;
                isDirectory = stat((directory + "/" + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            }
            if (isDirectory) continue;
        }
        search.names.push_back(shown);
    }
    closedir(dir);
    if (search.names.empty()) return kNoMoreFiles;
    std::sort(search.names.begin(), search.names.end());
    // One record holds one search: a new one replaces what the record had.
    if (record.handle != 0) searches.erase(record.handle);
    record.handle = nextHandle++;
    record.position = 0;
    searches[record.handle] = std::move(search);
    DeliverNext(record);
    return 0;
}

}  // namespace host

uint8_t FindFirstEntry(const PathText& pattern, uint8_t attributeMask, SearchRecord& record) {
    return host::FindEntries(Cp437TextToUtf8(pattern.chars, pattern.Length()), attributeMask, record);
}

uint8_t FindNextEntry(SearchRecord& record) { return host::DeliverNext(record) ? 0 : host::kNoMoreFiles; }
