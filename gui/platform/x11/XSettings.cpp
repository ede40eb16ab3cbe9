#include "gui/platform/x11/XSettings.h"

#include <X11/Xatom.h>

#include <cstdio>

#include "gui/platform/x11/X11ErrorTrap.h"

namespace {

enum SettingType : uint8_t { kInteger = 0, kString = 1, kColour = 2 };

constexpr size_t kHeaderSize = 12;  // byte order, 3 unused, serial, count
constexpr size_t kColourSize = 8;   // four 16-bit channels
// The block is a few kilobytes on any desktop; more is read as none.
constexpr long kMaxBlockWords = 1 << 16;

// Reads the block's numbers in the byte order it states, never past its end.
class Reader {
public:
    Reader(const unsigned char* data, size_t size, bool bigEndian) : data(data), size(size), bigEndian(bigEndian) {}

    bool skip(size_t n) {
        if (n > size - at) return false;
        at += n;
        return true;
    }
    bool card8(uint8_t& v) {
        if (size - at < 1) return false;
        v = data[at++];
        return true;
    }
    bool card16(uint16_t& v) {
        uint32_t w = 0;
        if (!number(2, w)) return false;
        v = (uint16_t)w;
        return true;
    }
    bool card32(uint32_t& v) { return number(4, v); }
    // Bytes of a name or string, then the padding to four.
    bool text(size_t n, std::string_view& v) {
        if (n > size - at) return false;
        v = std::string_view(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return skip((4 - n % 4) % 4);
    }

private:
    bool number(size_t bytes, uint32_t& v) {
        if (bytes > size - at) return false;
        v = 0;
        for (size_t i = 0; i < bytes; ++i) {
            uint32_t byte = data[at + (bigEndian ? i : bytes - 1 - i)];
            v = v << 8 | byte;
        }
        at += bytes;
        return true;
    }

    const unsigned char* data;
    size_t size;
    size_t at = 0;
    bool bigEndian;
};

}  // namespace

std::optional<int32_t> findXSettingsInteger(const unsigned char* block, size_t size, std::string_view name) {
    if (!block || size < kHeaderSize || block[0] > 1) return std::nullopt;
    Reader in(block, size, block[0] == 1);
    uint32_t count = 0;
    if (!in.skip(8) || !in.card32(count)) return std::nullopt;
    // Each setting takes at least 12 bytes, so a count the block cannot hold
    // ends at the block's end rather than running on.
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t type = 0;
        uint16_t nameLength = 0;
        std::string_view settingName;
        uint32_t serial = 0;
        if (!in.card8(type) || !in.skip(1) || !in.card16(nameLength) || !in.text(nameLength, settingName) ||
            !in.card32(serial))
            return std::nullopt;
        switch (type) {
            case kInteger: {
                uint32_t value = 0;
                if (!in.card32(value)) return std::nullopt;
                if (settingName == name) return (int32_t)value;
                break;
            }
            case kString: {
                uint32_t length = 0;
                std::string_view ignored;
                if (!in.card32(length) || !in.text(length, ignored)) return std::nullopt;
                if (settingName == name) return std::nullopt;
                break;
            }
            case kColour:
                if (!in.skip(kColourSize)) return std::nullopt;
                if (settingName == name) return std::nullopt;
                break;
            default:
                // A type of a later protocol: its size is unknown.
                return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<int32_t> readXSettingsInteger(Display* display, std::string_view name) {
    if (!display) return std::nullopt;
    X11ErrorTrap trap(display);
    char selectionName[32];
    std::snprintf(selectionName, sizeof(selectionName), "_XSETTINGS_S%d", DefaultScreen(display));
    Atom selection = XInternAtom(display, selectionName, False);
    Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    Window manager = XGetSelectionOwner(display, selection);
    if (manager == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The manager may quit meanwhile: the trap takes the failed request.
    int status = XGetWindowProperty(display, manager, settings, 0, kMaxBlockWords, False, settings, &type, &format,
                                    &items, &after, &data);
    std::optional<int32_t> value;
    if (status == Success && data && type == settings && format == 8 && after == 0)
        value = findXSettingsInteger(data, items, name);
    if (data) XFree(data);
    return value;
}
