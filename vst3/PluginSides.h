// IComponent and IEditController both begin with IPluginBase and both have
// setState and getState: one object that is both needs each interface's
// calls told apart. These two sides forward them under names of their own.
#pragma once

#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"

namespace ostrel::vst3adapter {

class ComponentSide : public vst3::IComponent {
public:
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override { return initializeComponent(context); }
    vst3::tresult PLUGIN_API terminate() override { return terminateComponent(); }
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) override { return setComponentStateBytes(state); }
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) override { return getComponentStateBytes(state); }

protected:
    ~ComponentSide() = default;
    virtual vst3::tresult initializeComponent(vst3::FUnknown* context) = 0;
    virtual vst3::tresult terminateComponent() = 0;
    virtual vst3::tresult setComponentStateBytes(vst3::IBStream* state) = 0;
    virtual vst3::tresult getComponentStateBytes(vst3::IBStream* state) = 0;
};

class ControllerSide : public vst3::IEditController {
public:
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override { return initializeController(context); }
    vst3::tresult PLUGIN_API terminate() override { return terminateController(); }
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) override { return setControllerState(state); }
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) override { return getControllerState(state); }

protected:
    ~ControllerSide() = default;
    virtual vst3::tresult initializeController(vst3::FUnknown* context) = 0;
    virtual vst3::tresult terminateController() = 0;
    virtual vst3::tresult setControllerState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getControllerState(vst3::IBStream* state) = 0;
};

}  // namespace ostrel::vst3adapter
