// The bitmaps are BITMAP resources of the DLL, found through the module
// handle DllMain kept. LoadImage with LR_CREATEDIBSECTION keeps their 8-bit
// palettised form, which we expand exactly as the Linux build expands its
// embedded copies. The art for dense screens is run-length coded, which a DIB
// section cannot hold: it is plain resource data holding the .bmp file, read
// by the same decoder as on Linux.
#include <windows.h>

#include "gui/PalettisedImage.h"
#include "gui/platform/ModuleHandle.h"
#include "gui/platform/PlatformResources.h"

namespace {

bool loadBmpFileResource(HINSTANCE module, HRSRC found, CPixelBuffer& out) {
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, found);
    return data && size > 0 && decodeBmpFile(static_cast<const uint8_t*>(data), size, out);
}

}  // namespace

bool loadBitmapResource(long resourceID, CPixelBuffer& out) {
    HINSTANCE module = static_cast<HINSTANCE>(ostrelModuleHandle());
    if (HRSRC file = FindResourceW(module, MAKEINTRESOURCEW(resourceID), MAKEINTRESOURCEW(10)))  // RT_RCDATA
        return loadBmpFileResource(module, file, out);
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(resourceID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return false;
    DIBSECTION section = {};
    bool ok = GetObjectW(bitmap, sizeof(section), &section) == sizeof(section) && section.dsBmih.biBitCount == 8 &&
              section.dsBm.bmBits;
    if (ok) {
        RGBQUAD colours[256];
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        UINT count = GetDIBColorTable(dc, 0, 256, colours);
        SelectObject(dc, old);
        DeleteDC(dc);
        uint32_t palette[256];
        for (UINT i = 0; i < count; ++i)
            palette[i] = (uint32_t)colours[i].rgbRed << 16 | (uint32_t)colours[i].rgbGreen << 8 | colours[i].rgbBlue;
        int height = section.dsBmih.biHeight < 0 ? -section.dsBmih.biHeight : section.dsBmih.biHeight;
        long stride = section.dsBm.bmWidthBytes;
        const uint8_t* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
        bool bottomUp = section.dsBmih.biHeight > 0;
        PalettisedRows rows;
        rows.width = section.dsBm.bmWidth;
        rows.height = height;
        rows.firstRow = bottomUp ? bits + stride * (height - 1) : bits;
        rows.rowStep = bottomUp ? -stride : stride;
        rows.palette = palette;
        rows.paletteSize = (int)count;
        ok = count > 0 && expandPalettised(rows, out);
    }
    DeleteObject(bitmap);
    return ok;
}
