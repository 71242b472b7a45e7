/*
 * Keeps the single device manager in a lock-guarded holder and forwards each public call to Impl.
 * getInstance creates it once; after deleteInstance, or from inside its own constructor, it
 * returns null until tests call allowRecreationForTesting.
 */
#include "device/Orbek.h"

#include "device/OrbekImpl.h"
#include "device/SettingsWritable.h"

#include <atomic>

namespace
{
// Like juce::SingletonHolder with re-creation disabled, plus a way for tests to start afresh.
struct OrbekHolder
{
    juce::CriticalSection lock;
    std::atomic<Orbek*> instance{nullptr};
    bool createdOnce = false;
    bool constructing = false;
};

OrbekHolder& holder()
{
    static OrbekHolder h;
    return h;
}
} // namespace

Orbek::Orbek() : impl(std::make_unique<Impl>()) {}

Orbek::~Orbek()
{
    // Settings are saved while impl still exists; resetting it first would leave nothing to save.
    impl->saveSettings();
    impl.reset();
    // Clears the holder only if it still points at this object; after deleteInstance has already
    // swapped in null, nothing changes.
    clearSingletonInstance();
}

Orbek* Orbek::getInstance()
{
    auto& h = holder();
    // This first load takes no lock; the second load under the lock catches a creation that raced
    // with this one.
    if (auto* existing = h.instance.load())
        return existing;

    const juce::ScopedLock sl(h.lock);
    if (auto* existing = h.instance.load())
        return existing;
    // constructing is set while the constructor runs, so a getInstance from inside it, which the
    // reentrant lock lets through, gets null instead of a second instance.
    if (h.createdOnce || h.constructing)
        return nullptr;

    h.createdOnce = true;
    const juce::ScopedValueSetter<bool> inside(h.constructing, true);
    auto* created = new Orbek();
    h.instance.store(created);
    return created;
}

void Orbek::deleteInstance()
{
    auto& h = holder();
    const juce::ScopedLock sl(h.lock);
    // Swapping in null before deleting makes later calls see null; createdOnce stays true, so none
    // of them creates a new instance.
    delete h.instance.exchange(nullptr);
}

void Orbek::clearSingletonInstance()
{
    auto* expected = this;
    holder().instance.compare_exchange_strong(expected, nullptr);
}

void Orbek::allowRecreationForTesting()
{
    auto& h = holder();
    const juce::ScopedLock sl(h.lock);
    h.createdOnce = false;
}

CtMap Orbek::getCurrentMap() const
{
    return CtMap(impl->currentMap);
}

CtMode Orbek::getCurrentCtMode() const
{
    return getCurrentMap().getCtMode();
}

void Orbek::setCtMode(CtMode mode, juce::UndoManager* undo)
{
    // The factory map is added with the same undo manager, so undoing the mode change also removes
    // the map.
    if (!impl->findMode(mode).isValid())
        impl->modes.appendChild(impl->createDefaultMapFor(mode), undo);
    impl->setCurrentMode(mode, undo);
}

void Orbek::setPID(vorla::PID_S pid)
{
    impl->setPID(pid);
}

vorla::PID_S Orbek::getPID() const
{
    return impl->productId;
}

void Orbek::setCurrentOutputDevice(const juce::String& name)
{
    impl->outputDevice = name;
}

juce::Result Orbek::sendCurrentMapping()
{
    return impl->sendCurrentMapping();
}

juce::Result Orbek::openFile(const juce::File& file, juce::UndoManager* undo)
{
    return impl->openFile(file, undo);
}

juce::Result Orbek::saveCurrentMapping(const juce::File& file)
{
    return impl->saveCurrentMapping(file);
}

void Orbek::restoreSettings()
{
    impl->restoreSettings();
}

juce::File Orbek::getSettingsFile()
{
    auto* props = impl->settings.getCommonSettings();
    return props != nullptr ? props->getFile() : juce::File();
}

bool Orbek::canSaveSettings()
{
    return canWriteSettingsFile(getSettingsFile());
}

juce::StringArray Orbek::getSettingsProblems()
{
    impl->settings.getCommonSettings();
    return impl->settings.getProblems();
}

juce::ValueTree Orbek::getModes() const
{
    return impl->modes;
}

juce::UndoManager& Orbek::getUndoManager()
{
    return impl->undoManager;
}

void Orbek::rememberOutput(const juce::String& name)
{
    if (name.isNotEmpty())
        impl->rememberedOutput = name;
}

juce::String Orbek::getRememberedOutput() const
{
    return impl->rememberedOutput;
}

void Orbek::rememberMappingFolder(const juce::File& folder)
{
    impl->mappingFolder = folder;
}

juce::File Orbek::getMappingFolder() const
{
    return impl->mappingFolder;
}
