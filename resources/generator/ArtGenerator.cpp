// ostrel-artgen: makes the editor's three bitmaps and the value labels' font,
// once for ordinary screens and once at twice the size for dense ones.
//
//   ostrel-artgen FONT_DIR OUT_DIR
//
// FONT_DIR holds Liberation Sans 2 (LiberationSans-Regular.ttf and -Bold.ttf,
// Debian package fonts-liberation2); OUT_DIR receives panel.bmp, knob.bmp,
// button.bmp and font/LabelFont.cpp, and their doubles panel2x.bmp,
// knob2x.bmp, button2x.bmp and font/LabelFont2x.cpp. The output depends only
// on the fonts and this program, so regenerating gives the same files.
#include <cstdio>
#include <string>

#include "resources/generator/BmpWriter.h"
#include "resources/generator/FontRaster.h"
#include "resources/generator/FontSourceWriter.h"
#include "resources/generator/Painters.h"

namespace {

struct ScaleOutput {
    int scale;
    const char* suffix;            // of every file name
    artgen::BmpEncoding encoding;  // the doubles are four times the pixels: run-length coded
};

const ScaleOutput kScales[] = {
    {1, "", artgen::BmpEncoding::kUncompressed},
    {2, "2x", artgen::BmpEncoding::kRunLength},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel-artgen FONT_DIR OUT_DIR\n");
        return 2;
    }
    std::string fonts = argv[1], out = argv[2];
    std::string regular = fonts + "/LiberationSans-Regular.ttf";
    std::string bold = fonts + "/LiberationSans-Bold.ttf";

    for (const ScaleOutput& s : kScales) {
        // Each size is rasterised and hinted for its own pixel grid.
        artgen::GlyphSet labelFont = artgen::rasteriseFont(regular, 10 * s.scale);
        artgen::writeFontSource(labelFont, std::string("kLabelFont") + s.suffix, "Liberation Sans 2 Regular",
                                out + "/font/LabelFont" + s.suffix + ".cpp");

        artgen::ArtFonts art{artgen::rasteriseFont(bold, 11 * s.scale), artgen::rasteriseFont(regular, 9 * s.scale),
                             artgen::rasteriseFont(bold, 10 * s.scale)};
        artgen::Raster knob = artgen::paintKnobStrip(s.scale);
        artgen::Raster button = artgen::paintButton(art, s.scale);
        artgen::Raster panel = artgen::paintPanel(art, knob, button, s.scale);
        artgen::writePalettisedBmp(knob, out + "/knob" + s.suffix + ".bmp", s.encoding);
        artgen::writePalettisedBmp(button, out + "/button" + s.suffix + ".bmp", s.encoding);
        artgen::writePalettisedBmp(panel, out + "/panel" + s.suffix + ".bmp", s.encoding);
    }
    return 0;
}
