// ostrel-lv2gen FACTORY.json BUNDLE_DIR: writes the LV2 bundle's Turtle
// (manifest, plug-in, UI, presets) into BUNDLE_DIR from the parameter
// catalogue and the factory bank's source, read by the code that
// `ostrel-preset build` runs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tools/lv2gen/BundleWriter.h"
#include "tools/preset/BankSource.h"

namespace {

// Returns the exit status so that main can report and leave in one statement; wrong usage returns
// 2 instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-lv2gen: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ostrel;
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel-lv2gen FACTORY.json BUNDLE_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const preset::Catalogue catalogue;
    const auto programs = preset::parseBankSource(text, catalogue);
    if (!programs.ok()) return fail(std::string(argv[1]) + ": " + programs.error);
    // The chunk starts out as the initial bank, so slots that the source omits or sets to null
    // still become presets.
    const auto chunk = preset::buildBankChunk(programs.value, catalogue);
    if (!chunk.ok()) return fail(std::string(argv[1]) + ": " + chunk.error);

    lv2gen::BundleSource source;
    source.initial = preset::recordFromBytes(catalogue.initialBank().data());
    // The bound admits whole records only, so recordFromBytes does not read past the end of the
    // chunk.
    for (size_t offset = 0; offset + kProgramChunkSize <= chunk.value.size(); offset += kProgramChunkSize)
        source.factory.push_back(preset::recordFromBytes(chunk.value.data() + offset));
    source.nyquist = catalogue.nyquist();

    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    // Reached only after the source has parsed and built, so a faulty source leaves the bundle
    // directory untouched. A directory that already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());
    for (const lv2gen::BundleFile& file : lv2gen::writeBundle(source)) {
        const std::filesystem::path path = dir / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.text;
        // Closing flushes the buffer, so a late failure such as a full disk shows in the stream
        // state tested next; the destructor would drop it silently.
        out.close();
        if (!out) return fail("cannot write " + path.string());
    }
    return 0;
}
