/*
 * Writes the log lines and turns interface and class IDs into readable names. openLog() picks the
 * file and marks the calling thread as main, so it has to run before the first line. logLine()
 * drops its text while no file is open; otherwise it numbers the calling thread, writes the line
 * and flushes. One mutex guards the file and the thread table.
 */
#include "tests/vst3abi/probe/ProbeLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/vst3abi/probe/ProbeIds.h"
#include "vst3/abi/AudioProcessor.h"
#include "vst3/abi/Component.h"
#include "vst3/abi/EditController.h"
#include "vst3/abi/Factory.h"
#include "vst3/abi/LinuxRunLoop.h"
#include "vst3/abi/Messages.h"
#include "vst3/abi/MidiMapping.h"
#include "vst3/abi/PlugView.h"
#include "vst3/abi/Stream.h"
#include "vst3/abi/Units.h"

namespace probe {
namespace {

// Guards the file pointer and the thread table below, and keeps lines from different threads from
// mixing.
std::mutex logMutex;
FILE* logFile = nullptr;
std::thread::id mainThread;
std::thread::id otherThreads[8];
int otherThreadCount = 0;

// The caller must hold logMutex, as an unknown thread is added to the table here. Other threads
// get 1 to 8 in the order of their first line; once the table is full, further ones share 9.
int threadNumber() {
    auto self = std::this_thread::get_id();
    if (self == mainThread) return 0;
    for (int i = 0; i < otherThreadCount; ++i)
        if (otherThreads[i] == self) return i + 1;
    if (otherThreadCount < 8) {
        otherThreads[otherThreadCount++] = self;
        return otherThreadCount;
    }
    return 9;
}

struct NamedUid {
    const char* name;
    vst3::Uid uid;
};

// Searched from the top by uidName(); an ID without a row is printed in hex.
const NamedUid knownUids[] = {
    {"FUnknown", vst3::FUnknown::iid},
    {"IPluginBase", vst3::IPluginBase::iid},
    {"IPluginFactory", vst3::IPluginFactory::iid},
    {"IPluginFactory2", vst3::IPluginFactory2::iid},
    {"IPluginFactory3", vst3::IPluginFactory3::iid},
    {"IComponent", vst3::IComponent::iid},
    {"IAudioProcessor", vst3::IAudioProcessor::iid},
    {"IEditController", vst3::IEditController::iid},
    {"IEditController2", vst3::IEditController2::iid},
    {"IEditControllerHostEditing", vst3::IEditControllerHostEditing::iid},
    {"IConnectionPoint", vst3::IConnectionPoint::iid},
    {"IMessage", vst3::IMessage::iid},
    {"IAttributeList", vst3::IAttributeList::iid},
    {"IUnitInfo", vst3::IUnitInfo::iid},
    {"IProgramListData", vst3::IProgramListData::iid},
    {"IUnitHandler", vst3::IUnitHandler::iid},
    {"IMidiMapping", vst3::IMidiMapping::iid},
    {"IPlugView", vst3::IPlugView::iid},
    {"IPlugFrame", vst3::IPlugFrame::iid},
    {"IPlugViewContentScaleSupport", vst3::IPlugViewContentScaleSupport::iid},
    {"IRunLoop", vst3::Linux::IRunLoop::iid},
    {"IEventHandler", vst3::Linux::IEventHandler::iid},
    {"ITimerHandler", vst3::Linux::ITimerHandler::iid},
    {"IComponentHandler", vst3::IComponentHandler::iid},
    {"IComponentHandler2", vst3::IComponentHandler2::iid},
    {"IBStream", vst3::IBStream::iid},
    {"ISizeableStream", vst3::ISizeableStream::iid},
    {"IHostApplication", vst3::IHostApplication::iid},
    {"IParameterChanges", vst3::IParameterChanges::iid},
    {"IParamValueQueue", vst3::IParamValueQueue::iid},
    {"IEventList", vst3::IEventList::iid},
    {"IProcessContextRequirements", vst3::IProcessContextRequirements::iid},
    {"ProbeCombinedClass", kCombinedClassId},
    {"ProbeSplitComponentClass", kSplitComponentClassId},
    {"ProbeSplitControllerClass", kSplitControllerClassId},
};

}  // namespace

void openLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    mainThread = std::this_thread::get_id();
    const char* path = std::getenv("OSTREL_PROBE_LOG");
    // A file that is already open is kept. Append mode lets several runs collect in one log.
    if (!logFile && path && *path) logFile = std::fopen(path, "a");
}

void closeLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

void logLine(const char* format, ...) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (!logFile) return;
    int thread = threadNumber();
    if (thread == 0)
        std::fputs("[main] ", logFile);
    else
        std::fprintf(logFile, "[t%d] ", thread);
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    // Flushing each line keeps it on file even if the host crashes or hangs right after.
    std::fflush(logFile);
}

// The result is either a constant string or the caller's buffer, so it must not outlive that
// buffer. The hex form takes 32 digits and a NUL, which fits the 40 bytes.
const char* uidName(const void* tuid, char (&buffer)[40]) {
    if (!tuid) return "(null)";
    for (const auto& known : knownUids)
        if (known.uid.matches(tuid)) return known.name;
    auto words = vst3::uidWords(tuid);
    std::snprintf(buffer, sizeof buffer, "%08X%08X%08X%08X", words.l1, words.l2, words.l3, words.l4);
    return buffer;
}

}  // namespace probe
