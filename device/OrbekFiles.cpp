#include "device/BoundedXml.h"
#include "device/DocumentChecks.h"
#include "device/OrbekImpl.h"
#include "model/ControlIds.h"
#include "model/CtType.h"
#include "model/DeviceRecord.h"
#include "model/MessageTypes.h"
#include "model/Tags.h"

juce::Result Orbek::Impl::saveCurrentMapping(const juce::File& file)
{
    const auto xml = currentMap.createXml();
    if (xml == nullptr)
        return juce::Result::fail("Could not save current mapping to disk");

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    if (!xml->writeTo(file, format))
        return juce::Result::fail("Failed to write mapping file");

    return juce::Result::ok();
}

juce::Result Orbek::Impl::openFile(const juce::File& file)
{
    const auto xml = BoundedXml::parseFile(file);
    if (xml == nullptr)
        return juce::Result::fail("Could not load mapping data");

    // Only a complete map with in-range numbers replaces a mode's map.
    auto loaded = juce::ValueTree::fromXml(*xml);
    if (!DocumentChecks::isValidMap(loaded))
        return juce::Result::fail("Could not load mapping data");

    const CtMap map(loaded);
    const auto mode = map.getCtMode();

    const auto index = modes.indexOf(findMode(mode));
    if (index >= 0)
        modes.removeChild(index, nullptr);
    modes.addChild(loaded, index, nullptr);

    setCurrentMode(mode);
    setPID(static_cast<vorla::PID_S>(static_cast<int>(modes.getProperty(Tags::pid, 0))));
    writeRecordFrom(map);
    return juce::Result::ok();
}

void Orbek::Impl::writeRecordFrom(const CtMap& map)
{
    // Numbers missing from the file take their factory values.
    constexpr int factoryCode = 8;

    for (int cid = 1; cid <= 7; ++cid)
    {
        const auto aid = static_cast<size_t>(mappCid2Aid(cid));
        const auto c = map.getControlById(cid);
        const auto code = Defa::getMstyForSel(CtType(c[Tags::type].toString()));
        const int ch = static_cast<int>(c.getProperty(Tags::chan, 1)) - 1;
        const int v = c.getProperty(Tags::value, 0);

        if (controlIsPiano(cid))
        {
            piano[3] = static_cast<std::uint8_t>(static_cast<int>(c.getProperty(Tags::cvva, 0)));
            setLowNibble(piano[0], ch);
            piano[1] = static_cast<std::uint8_t>(static_cast<int>(c.getProperty(Tags::ocva, factoryCode)));
            piano[2] = static_cast<std::uint8_t>(static_cast<int>(c.getProperty(Tags::tranva, factoryCode)));
        }
        else if (controlIsPedalOrWheel(cid))
        {
            auto& record = suExPiMo[aid];
            setLowNibble(record[0], code);
            record[1] = static_cast<std::uint8_t>((code << 4) | ch);
            record[2] = static_cast<std::uint8_t>(v);
        }
        else
        {
            auto& record = ud[aid];
            setLowNibble(record[1], ch);
            record[2] = static_cast<std::uint8_t>(v);
        }
    }
}
