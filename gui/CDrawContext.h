// Drawing onto the software surface. Every picture the editor shows is made
// here, headless or not, so a test can compare pixels without a window.
//
// Callers speak in panel units; at scale 2 every unit is two pixels each way
// of the surface, and bitmaps and text come from the art drawn for that
// scale, so a view draws the same at either scale without knowing which.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CColor.h"
#include "gui/CGlyphFont.h"
#include "gui/CPixelBuffer.h"
#include "gui/CRect.h"

enum CHoriTxtAlign { kLeftText, kCenterText, kRightText };

class CDrawContext {
public:
    // The surface is scale times the panel's size each way.
    explicit CDrawContext(CPixelBuffer& surface, int scale = 1);

    int getScale() const { return scale; }
    // The panel in units.
    CRect bounds() const { return unitBounds; }

    // Drawing stays inside the clip rectangle (the panel by default).
    void setClipRect(const CRect& clip);
    void resetClipRect();
    CRect getClipRect() const { return clipRect; }

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setFont(CFont newFont) { font = &standardFont(newFont, scale); }

    // As the toolkit always has: the rectangle's top row and left column are
    // left out, the right and bottom edges are exclusive anyway.
    void fillRect(const CRect& rect);
    // Mixes the colour, by its alpha, over every pixel of the rectangle (its
    // top row and left column included): shades what lies under a view.
    void blendRect(const CRect& rect, const CColor& color);
    // Copies the bitmap's pixels from offset onwards into dest; a bitmap drawn
    // for another scale than the context's draws nothing.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& offset);
    // One line, centred vertically in rect, clipped to rect, on a transparent
    // background; every character drawn as itself.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align = kCenterText);
    // In panel units (rounded up), as drawn with the font of this scale.
    int getStringWidth(const char* text) const;

    CPixelBuffer& getSurface() { return surface; }

private:
    void blendGlyph(const CGlyph& glyph, int penX, int baseline, const CRect& clip);
    int pixelStringWidth(const char* text) const;
    CRect toPixels(const CRect& r) const {
        return CRect(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale);
    }

    CPixelBuffer& surface;
    int scale;
    CRect unitBounds;
    CRect clipRect;       // in units
    CRect pixelClipRect;  // the same in pixels
    CColor fillColor{0, 0, 0, 255};
    CColor fontColor{255, 255, 255, 255};
    const CGlyphFont* font;
};
