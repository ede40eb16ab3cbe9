// The manual's parameter tables must agree with the catalogue the host sees:
// every index once, its name, its unit and the initial program's value text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plugin/PluginFixture.h"

namespace ostrel::test {
namespace {

struct ManualRow {
    std::string name, unit, shown;
};

// Splits a table line at its bars and trims spaces from each cell.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    // Drops what precedes the first bar, so cell 0 is the first column. A bar that ends the line
    // adds no empty cell.
    std::getline(in, cell, '|');
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return out;
}

// A multimap keeps repeated indices, which lets the test notice a parameter listed twice. A manual
// that cannot be opened gives no rows, and the test stops on that.
std::multimap<int, ManualRow> parameterRows() {
    std::ifstream file(OSTREL_MANUAL);
    std::multimap<int, ManualRow> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("| ", 0) != 0) continue;
        const auto c = cells(line);
        // Headings, separators and other tables drop out here: a parameter row has at least seven
        // cells, digits alone in the first and a quoted name in the second.
        if (c.size() < 7 || c[0].empty() || c[0].find_first_not_of("0123456789") != std::string::npos) continue;
        if (c[1].size() < 2 || c[1].front() != '"' || c[1].back() != '"') continue;
        rows.insert({std::stoi(c[0]), {c[1].substr(1, c[1].size() - 2), c[4], c[5]}});
    }
    return rows;
}

TEST(Manual, ParameterTablesAgreeWithTheCatalogue) {
    const auto rows = parameterRows();
    ASSERT_FALSE(rows.empty()) << "no parameter rows found in " << OSTREL_MANUAL;
    PluginFixture f;
    for (int index = 0; index < 94; ++index) {
        ASSERT_EQ(rows.count(index), 1u) << "index " << index << " must appear exactly once";
        const ManualRow& row = rows.find(index)->second;
        char name[16], label[16], shown[16];
        f.synth->getParameterName(index, name);
        f.synth->getParameterLabel(index, label);
        f.synth->getParameterDisplay(index, shown);
        EXPECT_EQ(row.name, name) << "index " << index;
        // The manual writes a dash where the plug-in reports an empty unit.
        EXPECT_EQ(row.unit, label[0] ? std::string(label) : std::string("—")) << "index " << index;
        const std::string expectedShown = shown[0] ? std::string(shown) : std::string("(empty for 0)");
        EXPECT_EQ(row.shown, expectedShown) << "index " << index;
    }
    // With 0 to 93 each found once, this rules out rows for any further index.
    EXPECT_EQ(rows.size(), 94u);
}

}  // namespace
}  // namespace ostrel::test
