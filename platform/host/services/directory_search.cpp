// Directory searches over the real file system: DOS wildcard meaning, the
// host's own case-sensitive names, sorted so that repeated Tabs are predictable.
#include "platform/host/services/directory_search.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/host/text/cp437.h"
#include "platform/host/services/directory_listing.h"
#include "platform/platform.h"

namespace host::services {

namespace {

struct Search {
    std::vector<std::u32string> names;  // in code points, sorted
};

std::map<uint32_t, Search> searches;
uint32_t nextHandle = 1;

constexpr uint8_t kNoMoreFiles = 18;
constexpr uint8_t kPathNotFound = 3;
constexpr uint8_t kDirectoryAttribute = 0x10;

// '*' any run of characters, '?' any one, over the pattern up to `end`;
// iterative with one backtrack point.
bool GlobMatches(const char* pattern, const char* end, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (pattern < end && (*pattern == '?' || (*pattern != '*' && *pattern == *name))) {
            ++pattern;
            ++name;
        } else if (pattern < end && *pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (pattern < end && *pattern == '*') ++pattern;
    return pattern == end;
}

// What Tab asks for, a plain word and "*.*", matches the names that begin
// with the word: one comparison per name instead of a wildcard match.
struct NamePattern {
    std::string text;
    bool plainPrefix;
    size_t prefixLength;
};

NamePattern CompilePattern(const std::string& text) {
    NamePattern pattern{text, false, 0};
    size_t length = text.size();
    if (length >= 3 && text.compare(length - 3, 3, "*.*") == 0 &&
        text.find_first_of("*?") == length - 3) {
        pattern.plainPrefix = true;
        pattern.prefixLength = length - 3;
    }
    return pattern;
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

bool HoldsControlCharacter(const std::u32string& name) {
    for (char32_t c : name)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return false;
}

bool DeliverNext(SearchRecord& record) {
    auto found = searches.find(record.handle);
    if (found == searches.end() || record.position >= found->second.names.size()) return false;
    const std::u32string& name = found->second.names[record.position++];
    record.foundName.AssignBytes(reinterpret_cast<const LineChar*>(name.data()), uint32_t(name.size()));
    return true;
}

}  // namespace

// As on DOS, "fo*.*" also matches names without an extension.
bool DosWildcardMatches(const std::string& pattern, const std::string& name) {
    const char* text = pattern.c_str();
    size_t length = pattern.size();
    if (GlobMatches(text, text + length, name.c_str())) return true;
    return length >= 2 && pattern.compare(length - 2, 2, ".*") == 0 && GlobMatches(text, text + length - 2, name.c_str());
}

namespace {

bool NameMatches(const NamePattern& pattern, const char* name, size_t length) {
    if (pattern.plainPrefix)
        return length >= pattern.prefixLength && memcmp(name, pattern.text.data(), pattern.prefixLength) == 0;
    return DosWildcardMatches(pattern.text, name);
}

bool IsDirectoryEntry(const std::string& directory, const char* name, uint8_t type) {
    if (type != DT_UNKNOWN && type != DT_LNK) return type == DT_DIR;
    struct stat info;
    return stat((directory + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

uint8_t FindEntries(const std::string& pattern, uint8_t attributeMask, SearchRecord& record) {
    std::string directory, namePattern;
    SplitPattern(pattern, directory, namePattern);
    const DirectoryListing* listing = ListDirectory(directory);
    if (!listing) return kPathNotFound;
    NamePattern compiled = CompilePattern(namePattern);
    Search search;
    ForEachEntry(*listing, [&](const char* name, size_t length, uint8_t type) {
        // '.', '..' and hidden names are never offered.
        if (name[0] == '.' || !NameMatches(compiled, name, length)) return;
        // A name that is no valid UTF-8 could not be given back to the
        // interpreter as itself.
        std::u32string shown;
        if (!text::CodePointsOfUtf8(std::string(name, length), shown)) return;
        // A control character cannot be written as a plain word of the
        // interpreter (a newline ends the command), nor shown as what it is.
        if (HoldsControlCharacter(shown)) return;
        if (!(attributeMask & kDirectoryAttribute) && IsDirectoryEntry(directory, name, type)) return;
        search.names.push_back(shown);
    });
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

}  // namespace host::services

uint8_t FindFirstEntry(const PathText& pattern, uint8_t attributeMask, SearchRecord& record) {
    return host::services::FindEntries(host::text::Utf8OfCodePoints(pattern.chars, pattern.Length()), attributeMask, record);
}

uint8_t FindNextEntry(SearchRecord& record) { return host::services::DeliverNext(record) ? 0 : host::services::kNoMoreFiles; }
