/*
 * Loads the VST3 bundle's binary and hosts it as a music workstation would, with a component, its
 * edit controller and a handler that hears what the plug-in says. Load brings these up step by
 * step, and Unload takes down whatever Load reached. Play runs process calls at the pace of real
 * time on the caller's own thread: each block carries the queued automation and the edits heard
 * since the last block, and values coming back go to the controller. One mutex guards the values
 * the host shows, as the plug-in may speak from another thread. Public methods other than Ok and
 * the destructor need Ok to be true.
 */
#include "host/Workstation.h"

#include "host/PluginRig.h"
#include "host/Vst3Call.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace rig {

namespace {

namespace vst = Steinberg::Vst;
using Steinberg::kResultOk;
using Steinberg::tresult;

// The interfaces have no virtual destructor: their objects are released
// through them, never deleted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/// Releases a plug-in object when the host is done with it.
template <class Interface>
struct Released {
    void operator()(Interface* object) const { object->release(); }
};
template <class Interface>
using Owned = std::unique_ptr<Interface, Released<Interface>>;

// Asks an object for another of its interfaces. A successful queryInterface adds a reference,
// which the returned pointer gives back when it goes; a null object or a refused interface gives
// null.
template <class Interface>
Owned<Interface> Query(Steinberg::FUnknown* object) {
    Interface* result = nullptr;
    if (object == nullptr ||
        object->queryInterface(Interface::iid, reinterpret_cast<void**>(&result)) != kResultOk) {
        return nullptr;
    }
    return Owned<Interface>(result);
}

/// What the plug-in tells its host, heard on whatever thread it speaks.
class Handler : public vst::IComponentHandler {
public:
    explicit Handler(std::mutex& lock_) : lock(lock_) {}

    void SendRereadValuesBack(bool send) { sendsBack = send; }
    void Attach(vst::IEditController* controller_) { controller = controller_; }
    /// The edits heard since the last call, for the next block.
    std::vector<std::pair<vst::ParamID, double>> TakeEdits() {
        const std::lock_guard<std::mutex> hold(lock);
        // Leaves an empty list behind under the same lock, so an edit from another thread lands
        // either in this block or in the next, and in no block twice.
        return std::exchange(pendingEdits, {});
    }
    // The value the host displays for the parameter, or -1.0 for an id it has not met, which no
    // normalized value (0 to 1) can be mistaken for.
    double Shown(vst::ParamID id) const {
        const std::lock_guard<std::mutex> hold(lock);
        const auto found = shown.find(id);
        return found != shown.end() ? found->second : -1.0;
    }
    void Show(vst::ParamID id, double value) {
        const std::lock_guard<std::mutex> hold(lock);
        shown[id] = value;
    }
    // Counts begin, perform and end calls alike: a gesture that sets one value adds 3, a drag
    // through ten values adds 12.
    int Edits() const { return edits.load(); }
    int Refreshes() const { return refreshes.load(); }
    int SentBack() const { return sentBack.load(); }
    int CallsFromOtherThreads() const { return fromOtherThreads.load(); }

    tresult PLUGIN_API beginEdit(vst::ParamID) override {
        Heard();
        ++edits;
        return kResultOk;
    }
    tresult PLUGIN_API performEdit(vst::ParamID id, vst::ParamValue value) override {
        Heard();
        ++edits;
        const std::lock_guard<std::mutex> hold(lock);
        pendingEdits.emplace_back(id, value);
        shown[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(vst::ParamID) override {
        Heard();
        ++edits;
        return kResultOk;
    }
    // On kParamValuesChanged the host reads each shown parameter again from the controller. If it
    // sends re-read values back, the ones that differ are also queued as edits for the next block:
    // shown 0.25 and now 0.5 queues 0.5 and adds one to sentBack, while a second identical notice
    // finds them equal and queues nothing. Other flags are counted as heard but change nothing
    // here.
    tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override {
        Heard();
        if ((flags & vst::kParamValuesChanged) != 0 && controller != nullptr) {
            ++refreshes;
            const std::lock_guard<std::mutex> hold(lock);
            for (auto& [id, value] : shown) {
                const double now = controller->getParamNormalized(id);
                if (sendsBack && now != value) {
                    pendingEdits.emplace_back(id, now);
                    ++sentBack;
                }
                value = now;
            }
        }
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const Steinberg::TUID wanted, void** obj) override {
        if (Steinberg::FUnknownPrivate::iidEqual(wanted, vst::IComponentHandler::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(wanted, Steinberg::FUnknown::iid)) {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The workstation owns it and outlives the plug-in's use of it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    // Called first by each handler callback. Play processes on the thread of its caller, so what
    // the plug-in says from within a process call counts as another thread's only if Play was
    // called from one.
    void Heard() {
        if (std::this_thread::get_id() != host) {
            ++fromOtherThreads;
        }
    }

    // Belongs to Parts, which declares it ahead of the handler so that it outlives it. It is not
    // recursive: a method that holds it must not call another that takes it.
    std::mutex& lock;
    // The thread that constructs the Workstation counts as the host's.
    const std::thread::id host = std::this_thread::get_id();
    // Borrowed from Parts. This and sendsBack are plain fields without the lock, so both are set
    // before the plug-in is given the handler.
    vst::IEditController* controller = nullptr;
    bool sendsBack = false;
    std::map<vst::ParamID, double> shown;
    std::vector<std::pair<vst::ParamID, double>> pendingEdits;
    std::atomic<int> edits{0}, refreshes{0}, sentBack{0}, fromOtherThreads{0};
};

#pragma GCC diagnostic pop

/// The bundle's binary for this machine.
juce::File BundleBinary() {
    const auto found = Bundle().getChildFile("Contents").findChildFiles(juce::File::findFiles, true, "*.so");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

// Copies the bytes, so the result outlives the stream.
juce::MemoryBlock ReadAll(Steinberg::MemoryStream& stream) {
    return {stream.getData(), static_cast<size_t>(stream.getSize())};
}

} // namespace

// Everything that lives as long as the loaded plug-in. It has no destructor of its own that
// unloads, so its owner calls Unload before letting it go: the plug-in's objects must be released
// while the module's code is still mapped.
struct Workstation::Parts {
    Options options;
    void* module = nullptr;
    Owned<Steinberg::IPluginFactory> factory;
    Steinberg::Vst::HostApplication hostApplication;
    std::mutex lock;
    Handler handler{lock};
    Owned<vst::IComponent> component;
    Owned<vst::IEditController> controller;
    Owned<vst::IConnectionPoint> componentPoint, controllerPoint;
    Owned<vst::IAudioProcessor> processor;
    // These two flags record how far Load or Suspend has gone, so that Unload switches off just
    // what is on.
    bool active = false;
    bool processing = false;

    std::map<juce::String, vst::ParamID> ids;
    // How many blocks handed back a value for each parameter; a parameter counts once per block,
    // as the output changes hold one queue for each id.
    std::map<vst::ParamID, int> notices;
    // The points for the next block, one for each parameter at most, as Automate keeps it. Used
    // without the lock, by the host's side alone.
    std::vector<std::pair<vst::ParamID, double>> automation;
    juce::AudioBuffer<float> in, out;
    // When the next block is due. It starts at the clock's epoch, long past, so the first Play
    // begins at once.
    std::chrono::steady_clock::time_point nextBlock;

    bool Load();
    void Unload();
    void ProcessBlock();
};

// Returns false after reporting a test failure at the first step that fails, leaving what was
// already made for Unload to take down.
bool Workstation::Parts::Load() {
    const juce::File binary = BundleBinary();
    module = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        ADD_FAILURE() << "cannot load " << binary.getFullPathName() << ": " << dlerror();
        return false;
    }
    using Entry = bool (*)(void*);
    using GetFactory = Steinberg::IPluginFactory* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    // ModuleEntry receives the handle from dlopen and has to succeed before the factory is asked
    // for.
    if (entry == nullptr || getFactory == nullptr || !entry(module)) {
        ADD_FAILURE() << "the bundle has no module entry or factory";
        return false;
    }
    factory.reset(getFactory());
    if (factory == nullptr) {
        ADD_FAILURE() << "the bundle's factory is null";
        return false;
    }
    // Stops at the first audio effect class that yields a component; classes of other categories,
    // such as the controller's, are passed over.
    for (Steinberg::int32 i = 0; i < factory->countClasses() && component == nullptr; ++i) {
        Steinberg::PClassInfo info{};
        void* made = nullptr;
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0 &&
            factory->createInstance(info.cid, vst::IComponent::iid, &made) == kResultOk) {
            component.reset(static_cast<vst::IComponent*>(made));
        }
    }
    Steinberg::TUID controllerClass{};
    void* made = nullptr;
    if (component == nullptr || component->initialize(&hostApplication) != kResultOk ||
        component->getControllerClassId(controllerClass) != kResultOk ||
        factory->createInstance(controllerClass, vst::IEditController::iid, &made) != kResultOk) {
        ADD_FAILURE() << "the bundle made no component with a controller";
        return false;
    }
    controller.reset(static_cast<vst::IEditController*>(made));
    if (controller->initialize(&hostApplication) != kResultOk) {
        ADD_FAILURE() << "the controller did not start";
        return false;
    }
    // The handler learns its controller first, since the plug-in may call restartComponent as soon
    // as it has the handler, and without a controller that call would refresh nothing.
    handler.Attach(controller.get());
    controller->setComponentHandler(&handler);
    componentPoint = Query<vst::IConnectionPoint>(component.get());
    controllerPoint = Query<vst::IConnectionPoint>(controller.get());
    if (componentPoint == nullptr || controllerPoint == nullptr) {
        ADD_FAILURE() << "the halves cannot be connected";
        return false;
    }
    componentPoint->connect(controllerPoint.get());
    controllerPoint->connect(componentPoint.get());

    // The controller starts from the processor's state, as hosts have it.
    Steinberg::MemoryStream state;
    component->getState(&state);
    // Writing the state left the stream's position at its end; without the seek the controller
    // would read nothing.
    state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    controller->setComponentState(&state);
    for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i) {
        vst::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk) {
            // Titles are UTF-16 and become the keys for Id. Should two parameters share a title,
            // the later one takes the entry.
            ids[juce::String(juce::CharPointer_UTF16(
                reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title)))] = info.id;
            // Gives the parameter its first shown value, which also puts it among those that
            // restartComponent reads again.
            handler.Show(info.id, controller->getParamNormalized(info.id));
        }
    }

    processor = Query<vst::IAudioProcessor>(component.get());
    vst::SpeakerArrangement stereo = vst::SpeakerArr::kStereo;
    vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, options.block, options.sampleRate};
    // Bus arrangement and setup belong before setActive, while the component is still inactive.
    // The setup's largest block is options.block, the exact size of the buffers made below.
    if (processor == nullptr || processor->setBusArrangements(&stereo, 1, &stereo, 1) != kResultOk ||
        processor->setupProcessing(setup) != kResultOk) {
        ADD_FAILURE() << "the processor refuses stereo at " << options.sampleRate << " Hz";
        return false;
    }
    component->activateBus(vst::kAudio, vst::kInput, 0, true);
    component->activateBus(vst::kAudio, vst::kOutput, 0, true);
    component->setActive(true);
    active = true;
    processor->setProcessing(true);
    processing = true;
    in.setSize(2, options.block);
    out.setSize(2, options.block);
    // setSize leaves the samples undefined, so the input is made silent here.
    in.clear();
    return true;
}

// Also serves a Load that stopped halfway: each step checks that its object or flag is there.
void Workstation::Parts::Unload() {
    if (processing) {
        processor->setProcessing(false);
    }
    if (active) {
        component->setActive(false);
    }
    processor.reset();
    if (componentPoint != nullptr && controllerPoint != nullptr) {
        componentPoint->disconnect(controllerPoint.get());
        controllerPoint->disconnect(componentPoint.get());
    }
    componentPoint.reset();
    controllerPoint.reset();
    if (controller != nullptr) {
        // Takes the handler away before the controller ends, so that it has no host left to call.
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller.reset();
    }
    if (component != nullptr) {
        component->terminate();
        component.reset();
    }
    // The last plug-in object to go; its code lies in the module that dlclose may unmap.
    factory.reset();
    if (module != nullptr) {
        if (const auto exit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"))) {
            exit();
        }
        dlclose(module);
    }
}

// Plays one block of options.block samples. The ASSERT_TRUE checks return from this function, so
// with more than 16 points the test fails and the processor is not called.
void Workstation::Parts::ProcessBlock() {
    Points points;
    for (const auto& [id, value] : automation) {
        ASSERT_TRUE(points.Add(id, value));
    }
    // Empties the queue for the next block but keeps the values, which the controller is given
    // after the process call.
    const auto automated = std::exchange(automation, {});
    // A recorded edit plays back after the automation of its block, as a
    // workstation that follows the user's touch over its lanes has it.
    for (const auto& [id, value] : handler.TakeEdits()) {
        ASSERT_TRUE(points.Add(id, value));
    }
    Points outputs;
    ProcessCall process(in, out, points, &outputs, options.playing);
    processor->process(process.Data());

    // The main thread's part: what the host played, and what the plug-in
    // handed back, shown and given to the controller.
    for (const auto& [id, value] : automated) {
        handler.Show(id, value);
        controller->setParamNormalized(id, value);
    }
    for (Steinberg::int32 i = 0; i < outputs.getParameterCount(); ++i) {
        vst::IParamValueQueue* const queue = outputs.getParameterData(i);
        Steinberg::int32 offset = 0;
        double value = 0.0;
        // The last point of a queue is the value that holds at the end of the block.
        if (queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk) {
            handler.Show(queue->getParameterId(), value);
            controller->setParamNormalized(queue->getParameterId(), value);
            ++notices[queue->getParameterId()];
        }
    }
}

Workstation::Workstation(const Options& options) : parts(std::make_unique<Parts>()) {
    parts->options = options;
    parts->handler.SendRereadValuesBack(options.sendsRereadValuesBack);
    if (!parts->Load()) {
        // Takes down the partial load; with parts null, Ok reports false.
        parts->Unload();
        parts.reset();
    }
}

Workstation::~Workstation() {
    if (parts) {
        parts->Unload();
    }
}

bool Workstation::Ok() const {
    return parts != nullptr;
}

vst::ParamID Workstation::Id(juce::StringRef title) const {
    const auto found = parts->ids.find(juce::String(title));
    if (found == parts->ids.end()) {
        ADD_FAILURE() << "no parameter " << juce::String(title);
        return vst::kNoParamId;
    }
    return found->second;
}

// Queues a value for the next block that is processed; while the plug-in is suspended it waits
// until Play runs again after Resume.
void Workstation::Automate(vst::ParamID id, double value) {
    // Of two points of one parameter in a block, the later one holds.
    for (auto& [automated, point] : parts->automation) {
        if (automated == id) {
            point = value;
            return;
        }
    }
    parts->automation.emplace_back(id, value);
}

void Workstation::Play(std::chrono::milliseconds duration) {
    // For example, 480 samples at 48000 Hz make a block of 10 ms.
    const auto blockTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(parts->options.block / parts->options.sampleRate));
    const auto end = std::chrono::steady_clock::now() + duration;
    // A suspended plug-in gets no process calls, but the time passes all the same.
    if (!parts->processing) {
        std::this_thread::sleep_until(end);
        return;
    }
    // Plays at least one block, even for a duration of zero. The schedule may lag by one block at
    // most: with 10 ms blocks and a next block 35 ms overdue, it is moved to 10 ms overdue, two
    // blocks follow without a wait, and the pace is regular again.
    do {
        // The audio keeps its pace across calls: what the host does between
        // them reaches the processor with the block that is due next, as on a
        // workstation's audio thread. After a pause it starts again now.
        parts->nextBlock = std::max(parts->nextBlock, std::chrono::steady_clock::now() - blockTime);
        std::this_thread::sleep_until(parts->nextBlock);
        parts->ProcessBlock();
        parts->nextBlock += blockTime;
    } while (std::chrono::steady_clock::now() < end);
}

// Waits until the next block is due without processing it, so a following Play starts with that
// block at once. Returns immediately when the time has passed.
void Workstation::AwaitNextBlock() {
    std::this_thread::sleep_until(parts->nextBlock);
}

// A change made in the host itself: the controller and the shown value follow now, the processor
// with the next block.
void Workstation::SetFromHost(vst::ParamID id, double value) {
    parts->controller->setParamNormalized(id, value);
    parts->handler.Show(id, value);
    Automate(id, value);
}

// Stops processing but leaves the component active. With the flag cleared, Play just waits and
// Unload does not stop processing a second time.
void Workstation::Suspend() {
    parts->processor->setProcessing(false);
    parts->processing = false;
}

void Workstation::Resume() {
    parts->processor->setProcessing(true);
    parts->processing = true;
}

juce::MemoryBlock Workstation::State() const {
    Steinberg::MemoryStream stream;
    parts->component->getState(&stream);
    return ReadAll(stream);
}

void Workstation::Restore(const juce::MemoryBlock& state) {
    // The stream works directly on memory it takes as non-const, so it gets a copy that lives to
    // the end of this function.
    juce::MemoryBlock copy(state);
    Steinberg::MemoryStream forComponent(copy.getData(), static_cast<Steinberg::TSize>(copy.getSize()));
    parts->component->setState(&forComponent);
    // A second stream, because the component has moved the first one's position. The shown values
    // are not touched here; they follow if the plug-in reports changed values through
    // restartComponent.
    Steinberg::MemoryStream forController(copy.getData(), static_cast<Steinberg::TSize>(copy.getSize()));
    parts->controller->setComponentState(&forController);
}

double Workstation::ControllerValue(vst::ParamID id) const {
    return parts->controller->getParamNormalized(id);
}

double Workstation::Shown(vst::ParamID id) const {
    return parts->handler.Shown(id);
}

int Workstation::Edits() const {
    return parts->handler.Edits();
}

int Workstation::Refreshes() const {
    return parts->handler.Refreshes();
}

int Workstation::Notices(vst::ParamID id) const {
    const auto found = parts->notices.find(id);
    return found != parts->notices.end() ? found->second : 0;
}

int Workstation::SentBack() const {
    return parts->handler.SentBack();
}

int Workstation::CallsFromOtherThreads() const {
    return parts->handler.CallsFromOtherThreads();
}

} // namespace rig
