// The names of one directory, read in large batches, and kept while the
// directory stays as it was so that the next Tab in it reads nothing again.
#ifndef SHELL_PLATFORM_HOST_DIRECTORY_LISTING_H
#define SHELL_PLATFORM_HOST_DIRECTORY_LISTING_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace host::services {

struct DirectoryListing {
    // One entry after another: its d_type byte, its name, a 0 byte.
    std::string entries;
};

// The listing of `directory`, valid until the next call; nullptr when the
// directory cannot be read.
const DirectoryListing* ListDirectory(const std::string& directory);

template <typename Visit>
void ForEachEntry(const DirectoryListing& listing, Visit visit) {
    const char* at = listing.entries.data();
    const char* end = at + listing.entries.size();
    while (at < end) {
        uint8_t type = uint8_t(*at++);
        size_t length = 0;
        while (at[length] != 0) ++length;
        visit(at, length, type);
        at += length + 1;
    }
}

}  // namespace host::services

#endif
