#include "app/sim/WindowLog.h"

#include <algorithm>

namespace
{
constexpr int pollMs = 20;
} // namespace

WindowLog::WindowLog(const juce::File& f) : file(f)
{
    file.deleteFile();
    file.create();
    startTimer(pollMs);
}

WindowLog::~WindowLog()
{
    stopTimer();
}

void WindowLog::timerCallback()
{
    seen.erase(std::remove_if(seen.begin(), seen.end(), [](const auto& p) { return p == nullptr; }),
               seen.end());

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* component = desktop.getComponent(i);
        auto* window = dynamic_cast<juce::TopLevelWindow*>(component);
        if (window == nullptr || !window->isShowing())
            continue;
        if (std::find(seen.begin(), seen.end(), component) != seen.end())
            continue;

        seen.emplace_back(component);
        log(*window);
    }
}

void WindowLog::log(juce::TopLevelWindow& window)
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty("title", window.getName());

    if (dynamic_cast<juce::AlertWindow*>(&window) != nullptr)
    {
        // A message box describes itself as "<title>. <message>".
        entry->setProperty("kind", "messageBox");
        entry->setProperty(
            "message", window.getDescription().fromFirstOccurrenceOf(window.getName() + ". ", false, false));
    }
    else
    {
        entry->setProperty("kind", "window");
    }

    file.appendText(juce::JSON::toString(juce::var(entry), true) + "\n");
}
