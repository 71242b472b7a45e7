/*
 * Loads and saves one map as XML: read keeps the parsed tree only when DocumentChecks accepts it
 * as a map; write wraps lines at 60 columns.
 */
#include "device/MappingFile.h"

#include "device/BoundedXml.h"
#include "device/DocumentChecks.h"

namespace MappingFile
{
juce::ValueTree read(const juce::File& file)
{
    const auto xml = BoundedXml::parseFile(file);
    if (xml == nullptr)
        return {};

    auto map = juce::ValueTree::fromXml(*xml);
    return DocumentChecks::isValidMap(map) ? map : juce::ValueTree();
}

bool write(const juce::ValueTree& map, const juce::File& file)
{
    const auto xml = map.createXml();
    if (xml == nullptr)
        return false;

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    return xml->writeTo(file, format);
}
} // namespace MappingFile
