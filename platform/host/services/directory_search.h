// Directory searches on the host file system.
#ifndef SHELL_PLATFORM_HOST_DIRECTORY_SEARCH_H
#define SHELL_PLATFORM_HOST_DIRECTORY_SEARCH_H

#include <stdint.h>

#include <string>

#include "platform/platform.h"

namespace host::services {

bool DosWildcardMatches(const std::string& pattern, const std::string& name);
uint8_t FindEntries(const std::string& pattern, uint8_t attributeMask, SearchRecord& record);

}  // namespace host::services

#endif
