// Little helpers for fixed-endian binary files, independent of the host's
// byte order.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace ostrel::bytes {

inline void putLE16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)((v >> 8) & 0xFF));
}

inline void putLE32(std::vector<uint8_t>& out, uint32_t v) {
    putLE16(out, v & 0xFFFF);
    putLE16(out, v >> 16);
}

inline void putBE16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)((v >> 8) & 0xFF));
    out.push_back((uint8_t)(v & 0xFF));
}

inline void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    putBE16(out, v >> 16);
    putBE16(out, v & 0xFFFF);
}

inline void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int n = 0; n < 4; ++n) out.push_back((uint8_t)tag[n]);
}

inline uint32_t getLE16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
inline uint32_t getLE32(const uint8_t* p) { return getLE16(p) | (getLE16(p + 2) << 16); }
inline uint32_t getBE16(const uint8_t* p) { return ((uint32_t)p[0] << 8) | (uint32_t)p[1]; }
inline uint32_t getBE32(const uint8_t* p) { return (getBE16(p) << 16) | getBE16(p + 2); }
inline bool hasTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Whole-file reading and writing with a one-line error.
inline bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    out.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out.insert(out.end(), buffer, buffer + n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = "cannot read '" + path + "'";
    return !failed;
}

inline bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& data, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) error = "cannot write '" + path + "'";
    return written && closed;
}

// Whether a file can be written at path, asked before a long job so that a
// missing folder or an unwritable place is reported first. An existing file
// is opened for update, which leaves its contents as they are; a new one is
// created and removed again.
inline bool canWriteFile(const std::string& path, std::string& error) {
    if (std::FILE* file = std::fopen(path.c_str(), "r+b")) {
        std::fclose(file);
        return true;
    }
    if (errno == ENOENT) {
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fclose(file);
            std::remove(path.c_str());
            return true;
        }
    }
    error = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
}

// Writes data to standard output, untranslated on Windows too.
inline bool writeStandardOutput(const std::vector<uint8_t>& data, std::string& error) {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const bool written = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
    const bool flushed = std::fflush(stdout) == 0;
    if (!written || !flushed) error = "cannot write to standard output";
    return written && flushed;
}

}  // namespace ostrel::bytes
