// The editor's art as the Windows build finds it: the toolkit's own loader
// (Win32Resources) reads every bitmap out of the plug-in DLL, the plain ones
// through LoadImage and the run-length coded scale-2 ones as resource data,
// and each must give exactly the pixels the Linux build decodes from the
// same .bmp file.
//
//   ostrel-wine-artcheck PLUGIN.dll RESOURCE_DIR
//
// Prints "ok ID WIDTH HEIGHT" or "wrong ID ..." per bitmap; exits 0 when all are ok.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/PalettisedImage.h"
#include "gui/platform/ModuleHandle.h"
#include "gui/platform/PlatformResources.h"

namespace {

HMODULE gPlugin = nullptr;

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

}  // namespace

// The loader asks for the module holding the resources: the plug-in DLL.
void* ostrelModuleHandle() { return gPlugin; }
void setOstrelModuleHandle(void*) {}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel-wine-artcheck PLUGIN.dll RESOURCE_DIR\n");
        return 2;
    }
    gPlugin = LoadLibraryA(argv[1]);
    if (!gPlugin) {
        std::printf("wrong: cannot load %s\n", argv[1]);
        return 1;
    }
    const struct {
        long id;
        const char* file;
    } bitmaps[] = {{128, "panel.bmp"},   {129, "knob.bmp"},   {130, "button.bmp"},
                   {228, "panel2x.bmp"}, {229, "knob2x.bmp"}, {230, "button2x.bmp"}};
    int wrong = 0;
    for (const auto& b : bitmaps) {
        std::vector<uint8_t> file;
        CPixelBuffer expected, found;
        bool ok = readFile(std::string(argv[2]) + "/" + b.file, file) &&
                  decodeBmpFile(file.data(), file.size(), expected) && loadBitmapResource(b.id, found) &&
                  found.getWidth() == expected.getWidth() && found.getHeight() == expected.getHeight();
        for (int y = 0; ok && y < expected.getHeight(); ++y)
            for (int x = 0; ok && x < expected.getWidth(); ++x) ok = found.at(x, y) == expected.at(x, y);
        std::printf("%s %ld %d %d\n", ok ? "ok" : "wrong", b.id, found.getWidth(), found.getHeight());
        wrong += !ok;
    }
    FreeLibrary(gPlugin);
    return wrong ? 1 : 0;
}
