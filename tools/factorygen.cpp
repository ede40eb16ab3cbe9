// ostrel-factorygen SOURCE.json OUT.bin: the factory bank's 128 program
// records, built from their readable source by the code `ostrel-preset build`
// runs, for the plug-in to carry inside it. It runs on the build machine for
// every target (the Windows builds too), so it is made of the preset reader
// and the parameter mapping alone; the records it writes are the same bytes
// on every machine.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/preset/BankSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel-factorygen SOURCE.json OUT.bin\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ostrel-factorygen: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ostrel::preset::Catalogue catalogue;
    const auto programs = ostrel::preset::parseBankSource(text, catalogue);
    if (!programs.ok()) {
        std::fprintf(stderr, "ostrel-factorygen: %s: %s\n", argv[1], programs.error.c_str());
        return 1;
    }
    const auto chunk = ostrel::preset::buildBankChunk(programs.value, catalogue);
    if (!chunk.ok()) {
        std::fprintf(stderr, "ostrel-factorygen: %s: %s\n", argv[1], chunk.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(chunk.value.data()), (std::streamsize)chunk.value.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "ostrel-factorygen: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
