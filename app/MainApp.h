#pragma once

#include "a11y/AtspiBridge.h"
#include "a11y/KeyboardFocus.h"
#include "app/FontListWarmUp.h"
#include "app/InstanceHandOver.h"
#include "app/LaunchFiles.h"
#include "app/QueuedXEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>

class CtMap;

// The application: a single instance with one fixed-size window holding the editor. It brings up
// the name tables, the device manager with the saved settings and then the window, and takes them
// down in the reverse order, so the settings are written once, after the window is gone.
class MainApp : public juce::JUCEApplication
{
public:
    class MainWindow;

    MainApp();
    ~MainApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    // Builds the default map, which creates the device manager, then restores the saved settings.
    void initializeApplication();

    // The program's name, in the window title whatever name a derived build runs under.
    static constexpr const char* programName = "Dravin Quib Tesk";

protected:
    MainWindow* getMainWindow() const { return mainWindow.get(); }

    // Makes this process the user's running instance, or hands this launch to the one that runs,
    // or says why it can do neither; false when this process is to end without setting anything
    // up. Called first thing; later calls return true.
    bool becomeTheRunningInstance();

private:
    // A later launch of this user's, handed over: the window comes to the front and opens its file.
    void takeAnotherLaunch(const std::optional<std::string>& message);

    // Opens the mapping file a launch names, as "Load File" does, or tells why it opens none.
    void openLaunchFiles(const LaunchFiles::CommandLine& commandLine);

    // On stderr and, where there is a display, in a box; the process ends after it.
    void refuseLaunch(const juce::String& problem);

    // Told at start-up, once the window is up: settings that could not be read where they should
    // be, or cannot be saved (rather than losing the run's changes silently).
    static void showSettingsProblems(const juce::String& text);

    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<CtMap> defaultMap;
    std::unique_ptr<InstanceHandOver::Listener> handOverListener;
    std::unique_ptr<QueuedXEvents> queuedXEvents;
    std::unique_ptr<a11y::AtspiBridge> accessibilityBridge;
    std::unique_ptr<a11y::KeyboardFocus> keyboardFocus;
    FontListWarmUp fontListWarmUp;
};
