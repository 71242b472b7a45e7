#include "app/MainApp.h"

#include "app/MainWindow.h"
#include "device/Orbek.h"
#include "model/CtMap.h"
#include "model/FactoryTables.h"

namespace
{
// How long a refused launch may wait for the running instance to take its command line.
constexpr int handOverTimeoutMs = 2000;
} // namespace

MainApp::MainApp() = default;

MainApp::~MainApp() = default;

const juce::String MainApp::getApplicationName()
{
    return programName;
}

const juce::String MainApp::getApplicationVersion()
{
    return juce::String("V") + TESK_VERSION_TEXT;
}

bool MainApp::moreThanOneInstanceAllowed()
{
    return false;
}

void MainApp::initialise(const juce::String&)
{
    // JUCE's lock is ours from here on; later launches are refused and report to this listener.
    handOverListener = std::make_unique<InstanceHandOver::Listener>(getApplicationName(),
                                                                    [this](const juce::String& commandLine)
                                                                    { anotherInstanceStarted(commandLine); });

    Defa::primeNameTables();
    initializeApplication();
    queuedXEvents = std::make_unique<QueuedXEvents>();
    mainWindow = std::make_unique<MainWindow>(juce::String(programName) + " " + getApplicationVersion());
}

void MainApp::initializeApplication()
{
    defaultMap = std::make_unique<CtMap>();
    if (auto* orbek = Orbek::getInstance())
    {
        orbek->restoreSettings();
        if (!orbek->canSaveSettings())
            juce::MessageManager::callAsync([folder = orbek->getSettingsFile().getParentDirectory()]
                                            { showSettingsNotWritable(folder); });
    }
}

void MainApp::showSettingsNotWritable(const juce::File& folder)
{
    juce::AlertWindow::showMessageBoxAsync(
        juce::MessageBoxIconType::WarningIcon, "Settings",
        "The settings cannot be saved in " + folder.getFullPathName() +
            ".\nChanges to your maps will be lost when the program ends; use \"Save File\" to keep a map.");
}

void MainApp::shutdown()
{
    if (isInitialising())
    {
        // JUCE's lock refused this launch before initialise(): pass the command line on to the
        // running instance and end without creating the device manager or touching the settings.
        InstanceHandOver::sendToRunningInstance(getApplicationName(), getCommandLineParameters(),
                                                handOverTimeoutMs);
        return;
    }

    handOverListener = nullptr;
    mainWindow = nullptr;
    queuedXEvents = nullptr;
    Orbek::deleteInstance();
}

void MainApp::anotherInstanceStarted(const juce::String&)
{
    if (mainWindow != nullptr)
        mainWindow->toFront(true);
}

void MainApp::systemRequestedQuit()
{
    quit();
}
