// The factory the module's entry hands out, with a reference for the caller.
#pragma once

#include "vst3/abi/Factory.h"

namespace ostrel::vst3adapter {

vst3::IPluginFactory* moduleFactory();

}  // namespace ostrel::vst3adapter
