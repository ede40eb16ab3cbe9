// Finds and loads the binary of a VST 3 bundle the way a host does: the
// module for this platform and width inside the bundle, its entry calls
// around the module's life, and the factory it hands out.
#pragma once

#include <string>

#include "vst3/abi/Factory.h"

namespace ostrel::vst3host {

// A path the tools treat as VST 3: a bundle folder or a module file whose
// name ends in .vst3 (a missing one too, so that its absence is reported as
// a bundle's).
bool isVst3Path(const std::string& path);

// The folder inside Contents/ that holds this build's binary, e.g. x86_64-linux.
const char* platformFolder();

// The binary a host loads for a bundle: Contents/<platform>/<name>.so, or
// .vst3 on Windows, where <name> is the bundle's own name. A path to a file is
// the module itself.
std::string modulePath(const std::string& path);

class Vst3Module {
public:
    Vst3Module() = default;
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // False with a one-line reason when the bundle or its binary is missing,
    // does not load, lacks an entry a host needs, refuses its entry call or
    // hands out no factory.
    bool load(const std::string& path, std::string& error);
    // The factory the module handed out; the module holds its reference.
    vst3::IPluginFactory* factory() const { return factory_; }
    const std::string& binaryPath() const { return binary_; }

private:
    void unload();

    void* handle_ = nullptr;
    vst3::IPluginFactory* factory_ = nullptr;
    bool entered_ = false;
    std::string binary_;
};

}  // namespace ostrel::vst3host
