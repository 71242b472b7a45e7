#include "device/BoundedXml.h"
#include "device/DocumentChecks.h"
#include "device/OrbekImpl.h"
#include "model/Tags.h"

void Orbek::Impl::saveSettings()
{
    auto* props = settings.getCommonSettings();
    if (props == nullptr)
        return;

    if (const auto xml = modes.createXml())
        props->setValue(Tags::modes.toString(), xml.get());
}

void Orbek::Impl::restoreSettings()
{
    auto* props = settings.getCommonSettings();
    if (props == nullptr)
        return;

    // A value that is not a well-formed, plausible modes tree leaves the defaults in place, so a
    // damaged or hostile settings file can never keep the program from starting.
    const auto xml = BoundedXml::parse(props->getValue(Tags::modes.toString()));
    if (xml == nullptr)
        return;

    const auto restored = juce::ValueTree::fromXml(*xml);
    if (!DocumentChecks::isValidModes(restored))
        return;

    modes = restored;
    setCurrentMode(CtMode(modes.getProperty("current").toString()));

    // The record is left as it is: after a restart it holds the factory state.
    setPID(static_cast<vorla::PID_S>(static_cast<int>(modes.getProperty(Tags::pid, 0))));
}
