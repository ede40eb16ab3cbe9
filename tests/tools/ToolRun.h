// Runs one of the built command-line tools as a user would, capturing its
// exit code and its output, in a scratch folder of the test.
#pragma once

#include <string>
#include <vector>

namespace ostrel::test {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each argument is quoted for the shell; runs inside folder.
ToolResult runTool(const std::string& program, const std::vector<std::string>& args, const std::string& folder);
std::string scratchFolder(const std::string& name);
std::vector<std::string> linesOf(const std::string& text);
bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace ostrel::test
