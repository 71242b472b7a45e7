#pragma once

#include <juce_core/juce_core.h>

// The firmware server's version list: one child element per firmware file, with these attributes.
namespace vorla::FirmwareList
{
inline const juce::Identifier type{"firmwares"}; // the tree the wizard fills
inline const juce::Identifier pid{"pid"};        // product id; a missing one counts as 0
inline const juce::Identifier name{"name"};
inline const juce::Identifier version{"version"};
inline const juce::Identifier fw{"fw"};         // file path relative to the server's base address
inline const juce::Identifier sha256{"sha256"}; // optional: hex SHA-256 of the file

// The failure of a fetch that reached the server and found no entry for the product.
inline const juce::String noMatch{"No firmware matches in the server, please try again manually!"};
} // namespace vorla::FirmwareList
