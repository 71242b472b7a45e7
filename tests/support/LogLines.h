#pragma once

#include <juce_core/juce_core.h>

// Every line the program logs while it exists.
class LogLines final : public juce::Logger
{
public:
    LogLines() { juce::Logger::setCurrentLogger(this); }
    ~LogLines() override { juce::Logger::setCurrentLogger(nullptr); }

    juce::StringArray lines;

private:
    void logMessage(const juce::String& message) override { lines.add(message); }
};
