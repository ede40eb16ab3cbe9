// A minimal PNG encoder: 8-bit RGB, no interlacing, one zlib stream.
#pragma once

#include <string>

#include "gui/CPixelBuffer.h"

bool writePng(const CPixelBuffer& pixels, const std::string& path);
