#include "app/MainApp.h"

#include "app/DisplayCheck.h"
#include "app/LaunchFiles.h"
#include "app/MainWindow.h"
#include "device/Orbek.h"
#include "editor/ContentComponent.h"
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
    fontListWarmUp.start();
    // Nothing is built and no settings are read or written without a display to show them on.
    if (!DisplayCheck::displayIsOpen(programName))
    {
        setApplicationReturnValue(DisplayCheck::noDisplayExitCode);
        quit();
        return;
    }

    // JUCE's lock is ours from here on; later launches are refused and report to this listener.
    handOverListener = std::make_unique<InstanceHandOver::Listener>(getApplicationName(),
                                                                    [this](const juce::String& commandLine)
                                                                    { anotherInstanceStarted(commandLine); });

    Defa::primeNameTables();
    initializeApplication();
    queuedXEvents = std::make_unique<QueuedXEvents>();
    fontListWarmUp.finish();
    mainWindow = std::make_unique<MainWindow>(juce::String(programName) + " " + getApplicationVersion());
    openLaunchFiles(
        LaunchFiles::absolutePaths(getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory()));
    // Joining the accessibility bus waits on the session bus: after the window is up.
    juce::MessageManager::callAsync(
        [this]
        {
            if (mainWindow != nullptr)
                accessibilityBridge = std::make_unique<a11y::AtspiBridge>();
        });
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
    // JUCE deletes its font list after this returns: the list must not be in the making then.
    fontListWarmUp.finish();
    if (isInitialising())
    {
        // JUCE's lock refused this launch before initialise(): pass the command line on to the
        // running instance and end without creating the device manager or touching the settings.
        const auto paths = LaunchFiles::absolutePaths(getCommandLineParameterArray(),
                                                      juce::File::getCurrentWorkingDirectory());
        InstanceHandOver::sendToRunningInstance(getApplicationName(), LaunchFiles::toLine(paths),
                                                handOverTimeoutMs);
        return;
    }

    handOverListener = nullptr;
    accessibilityBridge = nullptr;
    mainWindow = nullptr;
    queuedXEvents = nullptr;
    Orbek::deleteInstance();
}

void MainApp::anotherInstanceStarted(const juce::String& handedOver)
{
    if (mainWindow == nullptr)
        return;
    mainWindow->toFront(true);

    if (const auto paths = LaunchFiles::fromLine(handedOver))
        openLaunchFiles(*paths);
    else if (auto* editor = dynamic_cast<ContentComponent*>(mainWindow->getContentComponent()))
        editor->showMessage("Load Mapping", LaunchFiles::unreadableLineProblem());
}

void MainApp::openLaunchFiles(const juce::StringArray& paths)
{
    auto* editor =
        mainWindow != nullptr ? dynamic_cast<ContentComponent*>(mainWindow->getContentComponent()) : nullptr;
    if (editor == nullptr)
        return;

    const auto request = LaunchFiles::check(paths);
    if (request.problem.isNotEmpty())
        editor->showMessage("Load Mapping", request.problem);
    else if (request.file != juce::File())
        editor->loadMappingFrom(request.file);
}

void MainApp::systemRequestedQuit()
{
    quit();
}
