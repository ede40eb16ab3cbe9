/*
 * Draws rectangles, bitmaps and text into a pixel surface it does not own. Each drawing call turns
 * panel units into pixels, cuts the result to the clip rectangle and then writes the rows
 * directly. The clip, colours and font stay set from one call to the next.
 */
#include "gui/CDrawContext.h"

// The members are initialised in the order they are declared, so the corrected scale is ready for
// unitBounds and the font; this->scale is that member, not the raw argument.
CDrawContext::CDrawContext(CPixelBuffer& surface, int scale)
    : surface(surface),
      scale(scale < 1 ? 1 : scale),
      unitBounds(0, 0, surface.getWidth() / this->scale, surface.getHeight() / this->scale),
      font(&standardFont(kNormalFontSmaller, this->scale)) {
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& clip) {
    // Limiting the clip to the panel here is what keeps the pixel loops below inside the surface,
    // as they check no bounds of their own.
    clipRect = clip.intersection(unitBounds);
    pixelClipRect = toPixels(clipRect);
}

void CDrawContext::resetClipRect() { setClipRect(unitBounds); }

void CDrawContext::fillRect(const CRect& rect) {
    // The row and column are dropped in units, before scaling: at scale 2 a rectangle from 0 to 10
    // fills pixels 2 to 19.
    CRect area = toPixels(CRect(rect.left + 1, rect.top + 1, rect.right, rect.bottom)).intersection(pixelClipRect);
    uint32_t pixel = fillColor.pixel();
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = surface.row(y);
        for (int x = area.left; x < area.right; ++x) row[x] = pixel;
    }
}

namespace {

// The mix of under and over at a / 255 of over, rounded.
uint32_t mixPixel(uint32_t under, const CColor& over, unsigned a) {
    CColor u = CColor::fromPixel(under);
    // Adding 127 rounds to the nearest: 0 mixed with 255 at a = 128 gives 32767 / 255 = 128.
    auto mix = [a](unsigned from, unsigned to) { return (uint8_t)((from * (255 - a) + to * a + 127) / 255); };
    return CColor{mix(u.red, over.red), mix(u.green, over.green), mix(u.blue, over.blue), 255}.pixel();
}

}  // namespace

void CDrawContext::blendRect(const CRect& rect, const CColor& color) {
    CRect area = toPixels(rect).intersection(pixelClipRect);
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = surface.row(y);
        for (int x = area.left; x < area.right; ++x) row[x] = mixPixel(row[x], color, color.alpha);
    }
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& unitDest, const CPoint& unitOffset) {
    if (bitmap.getScale() != scale) return;
    const CPixelBuffer& source = bitmap.getPixels();
    CRect dest = toPixels(unitDest);
    CPoint offset{unitOffset.h * scale, unitOffset.v * scale};
    // Where dest and the clip meet, limited to what the bitmap has from offset on.
    CRect area = dest.intersection(pixelClipRect);
    // The bitmap's column offset.h lands on dest.left, so a bitmap 100 wide with offset 30 and
    // dest.left 10 ends at 80.
    int maxRight = dest.left + source.getWidth() - offset.h;
    int maxBottom = dest.top + source.getHeight() - offset.v;
    area = area.intersection(CRect(dest.left, dest.top, maxRight, maxBottom));
    for (int y = area.top; y < area.bottom; ++y) {
        // Columns and rows cut off by the clip are skipped in the source too, so clipping never
        // shifts the picture.
        const uint32_t* from = source.row(y - dest.top + offset.v) + (area.left - dest.left + offset.h);
        uint32_t* to = surface.row(y) + area.left;
        for (int x = 0; x < area.width(); ++x) to[x] = from[x];
    }
}

int CDrawContext::pixelStringWidth(const char* text) const {
    int width = 0;
    for (const char* c = text; *c; ++c)
        if (const CGlyph* g = font->glyph((unsigned char)*c)) width += g->advance;
    return width;
}

// Rounded up so the text fits the width given: 15 pixels at scale 2 are 8 units.
int CDrawContext::getStringWidth(const char* text) const { return (pixelStringWidth(text) + scale - 1) / scale; }

void CDrawContext::drawString(const char* text, const CRect& unitRect, CHoriTxtAlign align) {
    if (!text) return;
    CRect rect = toPixels(unitRect);
    CRect clip = rect.intersection(pixelClipRect);
    int width = pixelStringWidth(text);
    int penX = rect.left;
    if (align == kCenterText)
        penX = rect.left + (rect.width() - width) / 2;
    else if (align == kRightText)
        penX = rect.right - width;
    int lineHeight = font->ascent + font->descent;
    // Centres the font's line height, not the text's own shape, so all strings in equal rectangles
    // share a baseline. Height 20 with ascent 9 and descent 3 puts it 4 + 9 = 13 below the top.
    int baseline = rect.top + (rect.height() - lineHeight) / 2 + font->ascent;
    for (const char* c = text; *c; ++c) {
        const CGlyph* g = font->glyph((unsigned char)*c);
        if (!g) continue;
        blendGlyph(*g, penX, baseline, clip);
        penX += g->advance;
    }
}

void CDrawContext::blendGlyph(const CGlyph& glyph, int penX, int baseline, const CRect& clip) {
    int left = penX + glyph.left;
    int top = baseline - glyph.top;
    CRect area = CRect(left, top, left + glyph.width, top + glyph.rows).intersection(clip);
    const uint8_t* coverage = font->coverage + glyph.offset;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = surface.row(y);
        const uint8_t* cover = coverage + (size_t)(y - top) * glyph.width;
        for (int x = area.left; x < area.right; ++x) {
            // Coverage is scaled by the font colour's alpha: 128 with alpha 128 gives 64.
            unsigned a = cover[x - left] * fontColor.alpha / 255;
            if (a == 0) continue;
            row[x] = mixPixel(row[x], fontColor, a);
        }
    }
}
