/*
 * Runs a program through the shell and collects its exit code and output. runTool changes into the
 * given folder, sends both streams to tool.out and tool.err there, and reads them back once the
 * command has ended. The folder has to exist first, which is what scratchFolder is for, and each
 * run in it overwrites the two files of the one before.
 */
#include "tests/tools/ToolRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel::test {

namespace {

// Within single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ToolResult runTool(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    std::string command = "cd " + quoted(folder) + " && " + quoted(program);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " >tool.out 2>tool.err";
    const int status = std::system(command.c_str());
    ToolResult result;
    // The shell itself exits with 128 + n when the tool dies of signal n. The second branch gives
    // the same number if the shell is the one killed.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readText(folder + "/tool.out");
    result.err = readText(folder + "/tool.err");
    return result;
}

std::string scratchFolder(const std::string& name) {
    // The process id keeps parallel runs of the same test apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ostrel-tools-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return (bool)out;
}

}  // namespace ostrel::test
