// A shared library opened by its path, the same way for every format a tool
// hosts: on failure the error says what went wrong in words a user can act
// on (on Windows: the wrong width, a missing file or a missing dependency).
#pragma once

#include <string>

namespace ostrel::hosting {

void* openLibrary(const std::string& path, std::string& error);
void* findSymbol(void* library, const char* name);
void closeLibrary(void* library);

}  // namespace ostrel::hosting
