// Writes a rasterised font as C++ source for the toolkit (CGlyphFont).
#pragma once

#include <string>

#include "resources/generator/FontRaster.h"

namespace artgen {

void writeFontSource(const GlyphSet& font, const std::string& variable, const std::string& origin,
                     const std::string& path);

}  // namespace artgen
