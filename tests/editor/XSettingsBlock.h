// Settings blocks as an XSETTINGS manager writes them, for the reader's
// tests: a header, then each setting with its name, serial and value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::test {

// Builds a settings block in memory, in the byte order chosen at construction. Each chained call
// appends one setting to the body and raises the count. The header is made only when the bytes are
// asked for, so it carries the count of that moment and the builder can be added to afterwards.
class XSettingsBlock {
public:
    explicit XSettingsBlock(bool bigEndian = false) : bigEndian(bigEndian) {}

    XSettingsBlock& integer(const std::string& name, int32_t value) {
        head(0, name);
        card32((uint32_t)value);
        return count();
    }
    XSettingsBlock& string(const std::string& name, const std::string& value) {
        head(1, name);
        card32((uint32_t)value.size());
        text(value);
        return count();
    }
    XSettingsBlock& colour(const std::string& name) {
        head(2, name);
        for (int i = 0; i < 4; ++i) card16(0x8000);
        return count();
    }

    // The header with the number of settings written (or another count).
    std::vector<unsigned char> bytes() const { return bytesCounting(settings); }
    std::vector<unsigned char> bytesCounting(uint32_t claimed) const {
        // A second builder writes the header, so its numbers get the same byte order as the body.
        XSettingsBlock header(bigEndian);
        header.body.push_back(bigEndian ? 1 : 0);
        header.body.insert(header.body.end(), 3, 0);
        header.card32(7);  // serial
        header.card32(claimed);
        std::vector<unsigned char> all = header.body;
        all.insert(all.end(), body.begin(), body.end());
        return all;
    }

private:
    void head(unsigned char type, const std::string& name) {
        body.push_back(type);
        body.push_back(0);
        card16((uint16_t)name.size());
        text(name);
        card32(3);  // last-change serial
    }
    XSettingsBlock& count() {
        ++settings;
        return *this;
    }
    void number(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Two bytes shift by 8 then 0 in big-endian order, by 0 then 8 otherwise: 250 becomes
            // 00 fa or fa 00.
            int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            body.push_back((unsigned char)(v >> shift));
        }
    }
    void card16(uint16_t v) { number(v, 2); }
    void card32(uint32_t v) { number(v, 4); }
    void text(const std::string& s) {
        body.insert(body.end(), s.begin(), s.end());
        // Zeros up to a multiple of four keep the next field aligned: 13 characters get 3, and 8
        // get none because of the outer remainder. The length written before the text leaves them
        // out.
        body.insert(body.end(), (4 - s.size() % 4) % 4, 0);
    }

    bool bigEndian;
    uint32_t settings = 0;
    std::vector<unsigned char> body;
};

}  // namespace ostrel::test
