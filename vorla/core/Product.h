#pragma once

#include "vorla/core/ProductIds.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace vorla
{
// One of the maker's products, by product id; 2000 means Unknown.
class Product
{
public:
    enum PID : int
    {
        Unknown = PID_UNKNOWN
    };

    Product() = default;
    Product(const PID& id) : pid(static_cast<int>(id)) {}
    Product(const int& id) : pid(id) {}
    Product(const Product&) = default;
    Product& operator=(const Product&) = default;

    bool isUnknown() const { return pid == Unknown; }
    bool isValid() const { return validPID(pid); }
    juce::String getName() const { return getName(operator PID()); }

    operator PID() const { return isValid() ? static_cast<PID>(pid) : Unknown; }
    operator int() const { return pid; }

    static bool validPID(int id) { return id != Unknown; }
    static juce::String getName(PID id);

    // The product whose port-name pattern first matches a MIDI port name; Unknown if none does.
    static Product fromDeviceName(const juce::String& portName);

    // Whether a firmware file's name (without extension) is accepted for the product id.
    static bool isValidFirmwareName(int pid, const juce::String& fileNameWithoutExtension);

    // Fills `list` with the product's entries of the firmware server's version list, in server
    // order; the result's message says what went wrong. `cancelled` turning true ends the fetch
    // soon, as an error. `serverFailure` gets, when the server could not be reached or answered
    // with an error, curl's words for why (WebRequest::Answer::failure).
    static juce::Result fetchAvailableFirmwares(int pid, juce::ValueTree& list,
                                                const std::atomic<bool>& cancelled,
                                                juce::String& serverFailure);
    static juce::Result fetchAvailableFirmwares(int pid, juce::ValueTree& list);

private:
    int pid = Unknown;
};
} // namespace vorla
