#include "tools/render/PluginKind.h"

#include <filesystem>
#include <system_error>

#include "tools/vst3host/Vst3Module.h"

namespace ostrel::render {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A URI scheme of two or more letters, so that a drive letter ("C:\...")
// reads as a path.
bool hasUriScheme(const std::string& s) {
    size_t n = 0;
    while (n < s.size() && ((s[n] >= 'a' && s[n] <= 'z') || (s[n] >= 'A' && s[n] <= 'Z'))) ++n;
    return n >= 2 && n < s.size() && s[n] == ':';
}

}  // namespace

bool namesLv2Plugin(const std::string& target) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(target, ec)) return false;
    // A VST 3 bundle is a folder too.
    if (vst3host::isVst3Path(target)) return false;
    if (std::filesystem::is_directory(target, ec)) return true;
    return endsWith(target, ".lv2") || endsWith(target, ".lv2/") || hasUriScheme(target);
}

}  // namespace ostrel::render
