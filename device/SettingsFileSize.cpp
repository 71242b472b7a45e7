/*
 * Checks the raw size first, then inflates a compressed file in 64 KiB chunks, counting the bytes
 * and discarding them.
 */
#include "device/SettingsFileSize.h"

namespace SettingsFileSize
{
bool isWithinLimit(const juce::MemoryBlock& bytes)
{
    if (static_cast<juce::int64>(bytes.getSize()) > maxBytes)
        return false;

    juce::MemoryInputStream in(bytes, false);
    // Without the CPRP tag the file is taken as uncompressed, so its raw size alone decides.
    if (in.readInt() != static_cast<int>(juce::ByteOrder::makeInt('C', 'P', 'R', 'P')))
        return true;

    juce::SubregionStream compressed(&in, 4, -1, false);
    juce::GZIPDecompressorInputStream inflated(compressed);
    juce::HeapBlock<char> chunk(64 * 1024);
    juce::int64 total = 0;
    // A stream that never ends is cut off once the count passes maxBytes, after reading at most
    // one chunk beyond it.
    while (total <= maxBytes)
    {
        const auto read = inflated.read(chunk, 64 * 1024);
        if (read <= 0)
            return true;
        total += read;
    }
    return false;
}
} // namespace SettingsFileSize
