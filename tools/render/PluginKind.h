// Which plug-in format a command line names: an LV2 instrument is named by
// its URI ("urn:...", "http://...") or its bundle folder ("X.lv2"); anything
// else is a VST 2 library file.
#pragma once

#include <string>

namespace ostrel::render {

bool namesLv2Plugin(const std::string& target);

}  // namespace ostrel::render
