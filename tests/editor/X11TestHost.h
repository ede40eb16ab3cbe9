// What a Linux host does for an editor, and no more: a parent window of its
// own on its own Display connection, idle calls, and the pointer and
// keyboard driven from outside with xdotool. Screenshots come from the X
// server through ImageMagick's import, as anyone would take them.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "gui/CPixelBuffer.h"

namespace ostrel::test {

class X11TestHost {
public:
    X11TestHost(int width, int height);
    ~X11TestHost();

    bool valid() const { return display != nullptr && parent != 0; }
    void* parentHandle() const { return reinterpret_cast<void*>(parent); }
    Display* getDisplay() const { return display; }
    // The windows the plug-in put into ours.
    std::vector<Window> children() const;
    // What a host does when it closes its window before the editor.
    void destroyParent();

    // Runs an xdotool command line ("mousemove 10 10 click 1"); true on success.
    static bool xdotool(const std::string& arguments);
    // The screen's top left width x height pixels; also saved as a PNG when
    // pngPath is given, for a person to look at.
    CPixelBuffer screenshot(int width, int height, const std::string& pngPath = "");
    // A picture file (a stored reference), read through ImageMagick; empty
    // when it cannot be read.
    static CPixelBuffer readPicture(const std::string& path);
    // How many pixels differ.
    static long countDifferences(const CPixelBuffer& a, const CPixelBuffer& b);
    // What a desktop does to the X server's resources (Xft.dpi among them),
    // through the xrdb program at xrdbPath: replaces them all with
    // `resources`, or removes them all for nullptr. True on success.
    static bool setServerResources(const char* xrdbPath, const char* resources);

private:
    Display* display = nullptr;
    Window parent = 0;
};

}  // namespace ostrel::test
