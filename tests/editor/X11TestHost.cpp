/*
 * Plays the host's side of the X11 tests: it owns a parent window on its own display connection,
 * sends input through xdotool and reads the screen back as pixels. The window sits at the root's
 * origin, so the coordinates given to xdotool and the area cropped for a screenshot are window
 * coordinates as well. Screenshots and stored pictures pass through the same PPM reader, which
 * lets countDifferences compare them pixel by pixel. Failures come back as false, an empty picture
 * or -1, and the caller has to check them.
 */
#include "tests/editor/X11TestHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ostrel::test {

namespace {

// The X server resets when its last client leaves, and refuses connections
// while it does; a real host's connection outlives its plug-in windows, and
// this one stands in for that between tests.
Display* keepServerUp() {
    // Opened on the first call and kept until the process ends.
    static Display* connection = XOpenDisplay(nullptr);
    return connection;
}

}  // namespace

X11TestHost::X11TestHost(int width, int height) {
    keepServerUp();
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "XOpenDisplay failed for %s\n", std::getenv("DISPLAY"));
        return;
    }
    int screen = DefaultScreen(display);
    parent = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                 BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, parent);
    // Waits until the server has made the window, because the editor uses its id from another
    // connection.
    XSync(display, False);
}

X11TestHost::~X11TestHost() {
    if (!display) return;
    if (parent) XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

std::vector<Window> X11TestHost::children() const {
    std::vector<Window> out;
    Window root, parentOfParent, *list = nullptr;
    unsigned count = 0;
    if (parent && XQueryTree(display, parent, &root, &parentOfParent, &list, &count)) out.assign(list, list + count);
    // Xlib allocates the list, so it is freed here once its ids are copied; without children it
    // stays null.
    if (list) XFree(list);
    return out;
}

// Destroying the parent takes its child windows with it. Zeroing the id makes a second call
// harmless and keeps the destructor from destroying it again.
void X11TestHost::destroyParent() {
    if (!parent) return;
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = 0;
}

// True when the command exits with 0. The editor may not have handled the events by then, so
// callers idle it afterwards.
bool X11TestHost::xdotool(const std::string& arguments) {
    std::string command = "xdotool " + arguments;
    return std::system(command.c_str()) == 0;
}

namespace {

// Runs an ImageMagick command line that writes a PPM picture to the path it
// is given at the end, and reads the picture; empty when anything fails.
CPixelBuffer readPpmFrom(const std::string& command) {
    char path[] = "/tmp/ostrel-shot-XXXXXX";
    // Creates the file and fills in its unique name; only the name is needed, so the descriptor is
    // closed at once.
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    CPixelBuffer out;
    if (std::system((command + " ppm:" + std::string(path)).c_str()) == 0) {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, maxValue = 0;
        file >> magic >> w >> h >> maxValue;
        // Skips the single whitespace byte after the header; left in, it would shift every colour
        // by one byte.
        file.get();
        if (magic == "P6" && w > 0 && h > 0 && maxValue == 255) {
            out = CPixelBuffer(w, h);
            std::vector<unsigned char> rgb((size_t)w * h * 3);
            file.read(reinterpret_cast<char*>(rgb.data()), (std::streamsize)rgb.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const unsigned char* p = &rgb[((size_t)y * w + x) * 3];
                    // Bytes 0x12, 0x34, 0x56 become 0xff123456: opaque, with red highest.
                    out.row(y)[x] = 0xff000000u | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
                }
        }
    }
    std::remove(path);
    return out;
}

}  // namespace

CPixelBuffer X11TestHost::screenshot(int width, int height, const std::string& pngPath) {
    XSync(display, False);
    std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+0+0";
    CPixelBuffer out = readPpmFrom("import -window root -crop " + crop + " +repage -depth 8");
    // A crop reaching past the screen comes back smaller; it is turned into an empty picture so
    // that the caller's width check catches it.
    if (out.getWidth() != width || out.getHeight() != height) out = CPixelBuffer();
    if (!pngPath.empty()) std::system(("import -window root -crop " + crop + " +repage " + pngPath).c_str());
    return out;
}

CPixelBuffer X11TestHost::readPicture(const std::string& path) {
    return readPpmFrom("convert '" + path + "' -depth 8");
}

long X11TestHost::countDifferences(const CPixelBuffer& a, const CPixelBuffer& b) {
    // Minus one cannot be mistaken for a match, which is 0.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
    long n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

bool X11TestHost::setServerResources(const char* xrdbPath, const char* resources) {
    // With resources xrdb loads them from its standard input; with null it removes those that are
    // set.
    std::string command = std::string(xrdbPath) + " -nocpp " + (resources ? "-load" : "-remove");
    FILE* xrdb = popen(command.c_str(), "w");
    if (!xrdb) return false;
    if (resources) std::fputs(resources, xrdb);
    // Closing the pipe ends xrdb's input and waits for its exit status.
    return pclose(xrdb) == 0;
}

}  // namespace ostrel::test
