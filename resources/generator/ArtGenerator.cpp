// ostrel-artgen: makes the editor's three bitmaps and the value labels' font.
//
//   ostrel-artgen FONT_DIR OUT_DIR
//
// FONT_DIR holds Liberation Sans 2 (LiberationSans-Regular.ttf and -Bold.ttf,
// Debian package fonts-liberation2); OUT_DIR receives panel.bmp, knob.bmp,
// button.bmp and font/LabelFont.cpp. The output depends only on the fonts
// and this program, so regenerating gives the same files.
#include <cstdio>
#include <string>

#include "resources/generator/BmpWriter.h"
#include "resources/generator/FontRaster.h"
#include "resources/generator/FontSourceWriter.h"
#include "resources/generator/Painters.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel-artgen FONT_DIR OUT_DIR\n");
        return 2;
    }
    std::string fonts = argv[1], out = argv[2];
    std::string regular = fonts + "/LiberationSans-Regular.ttf";
    std::string bold = fonts + "/LiberationSans-Bold.ttf";

    artgen::GlyphSet labelFont = artgen::rasteriseFont(regular, 10);
    artgen::writeFontSource(labelFont, "kLabelFont", "Liberation Sans 2 Regular", out + "/font/LabelFont.cpp");

    artgen::ArtFonts art{artgen::rasteriseFont(bold, 11), artgen::rasteriseFont(regular, 9),
                         artgen::rasteriseFont(bold, 10)};
    artgen::Raster knob = artgen::paintKnobStrip();
    artgen::Raster button = artgen::paintButton(art);
    artgen::Raster panel = artgen::paintPanel(art, knob, button);
    artgen::writePalettisedBmp(knob, out + "/knob.bmp");
    artgen::writePalettisedBmp(button, out + "/button.bmp");
    artgen::writePalettisedBmp(panel, out + "/panel.bmp");
    return 0;
}
