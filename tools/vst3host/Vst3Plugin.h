// One VST 3 instrument hosted as a host builds it: the module loaded, an
// instrument class chosen from the factory, component and controller made
// (one object or two, connected when both are connection points), the
// controller given the component's state, buses activated, processing set up
// and run block by block, and everything taken down in the reverse order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Module.h"
#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/Units.h"

namespace ostrel::vst3host {

struct ParameterEntry {
    vst3::ParamID id;
    std::string title;
    std::string units;
    vst3::int32 stepCount;
    double defaultValue;
    vst3::UnitID unitId;
    vst3::int32 flags;
};

struct ClassEntry {
    std::string name;
    std::string subCategories;
};

class Vst3Plugin {
public:
    Vst3Plugin();
    ~Vst3Plugin();
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    // Loads the bundle and builds the instrument class named className, or
    // the first instrument class when it is empty. False with a one-line
    // reason; what was built is taken down again.
    bool load(const std::string& path, const std::string& className, std::string& error);

    const std::string& className() const { return className_; }
    const std::vector<ClassEntry>& instrumentClasses() const { return instruments_; }
    const std::vector<ParameterEntry>& parameters() const { return parameters_; }
    // The parameter marked as the program change, or null.
    const ParameterEntry* programParameter() const;
    // How many programs the program parameter's unit lists (0 without a list).
    int programCount() const { return programCount_; }
    int outputChannels() const { return outputChannels_; }

    std::string valueText(vst3::ParamID id, double normalized);
    bool valueFromText(vst3::ParamID id, const std::string& text, double& normalized);
    double value(vst3::ParamID id);
    // The controller takes the value now, the processor with the next block.
    void setValue(vst3::ParamID id, double normalized);
    // The controller alone takes the value: the processor gets it from the
    // block's changes.
    void controllerTakes(vst3::ParamID id, double normalized);
    // A MIDI controller's parameter, through the controller's MIDI mapping.
    bool mappedParameter(int channel, vst3::CtrlNumber controller, vst3::ParamID& id);

    // The component takes the bytes, the controller mirrors them.
    bool restoreState(const std::vector<uint8_t>& bytes, std::string& error);
    bool saveState(std::vector<uint8_t>& bytes, std::string& error);

    bool start(int sampleRate, int maxBlock, std::string& error);
    // Values set since the last block, into the next block's changes at
    // offset 0; called before the block's own changes are added.
    void takePending(ParameterChanges& changes);
    // One block into the output buffers (channels of at least frames each).
    bool process(int64_t startFrame, int frames, EventList& events, ParameterChanges& changes, float** outputs);
    void stop();

    ComponentHandler& handler() { return handler_; }
    // After a restart asking for it: every value read again, the changed ones
    // sent to the processor with the next block.
    void rereadValues();

private:
    bool chooseClass(const std::string& wanted, vst3::TUID cid, std::string& error);
    bool buildController(std::string& error);
    bool readParameters(std::string& error);
    void readPrograms();
    bool setUpBuses(std::string& error);
    void teardown();

    Vst3Module module_;
    HostApplication application_;
    ComponentHandler handler_;
    vst3::IPtr<vst3::IComponent> component_;
    vst3::IPtr<vst3::IAudioProcessor> processor_;
    vst3::IPtr<vst3::IEditController> controller_;
    vst3::IPtr<vst3::IConnectionPoint> componentPoint_, controllerPoint_;
    bool componentInitialized_ = false;
    bool controllerInitialized_ = false;
    bool separateController_ = false;
    bool active_ = false;
    bool processing_ = false;
    std::string className_;
    std::vector<ClassEntry> instruments_;
    std::vector<ParameterEntry> parameters_;
    std::vector<double> lastValues_;
    int programCount_ = 0;
    int outputChannels_ = 2;
    int sampleRate_ = 44100;
    // Values set between blocks, for the processor at offset 0 of the next.
    std::vector<std::pair<vst3::ParamID, double>> pending_;
    std::unique_ptr<ParameterChanges> outputChanges_;
    std::unique_ptr<EventList> outputEvents_;
};

}  // namespace ostrel::vst3host
