#include "app/MainApp.h"

#include "app/DisplayCheck.h"
#include "app/LaunchFiles.h"
#include "app/MainWindow.h"
#include "device/Orbek.h"
#include "editor/ContentComponent.h"
#include "model/CtMap.h"
#include "model/FactoryTables.h"

#include <iostream>

namespace
{
// How long a later launch may wait for the running instance to take its command line.
constexpr int handOverTimeoutMs = 2000;
// The exit code of a launch that could neither start the program nor hand over to it.
constexpr int refusedExitCode = 1;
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

// JUCE's own check is a lock file shared by every user of the computer; the single instance is
// InstanceHandOver's, one per user.
bool MainApp::moreThanOneInstanceAllowed()
{
    return true;
}

bool MainApp::becomeTheRunningInstance()
{
    if (handOverListener != nullptr)
        return true;
    auto launch = InstanceHandOver::start(
        getApplicationName(), LaunchFiles::toMessage(LaunchFiles::ofThisProcess()),
        [this](const std::optional<std::string>& message) { takeAnotherLaunch(message); }, handOverTimeoutMs);
    switch (launch.outcome)
    {
    case InstanceHandOver::Launch::Outcome::running:
        handOverListener = std::move(launch.listener);
        return true;
    case InstanceHandOver::Launch::Outcome::handedOver:
        quit();
        return false;
    case InstanceHandOver::Launch::Outcome::refused:
        refuseLaunch(launch.problem);
        return false;
    }
    return false;
}

void MainApp::refuseLaunch(const juce::String& problem)
{
    std::cerr << getApplicationName() << ": " << problem << std::endl;
    setApplicationReturnValue(refusedExitCode);
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        quit();
        return;
    }
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, getApplicationName(),
                                           problem, {}, nullptr,
                                           juce::ModalCallbackFunction::create([](int) { quit(); }));
}

void MainApp::initialise(const juce::String&)
{
    if (!becomeTheRunningInstance())
        return;
    fontListWarmUp.start();
    // Nothing is built and no settings are read or written without a display to show them on.
    if (!DisplayCheck::displayIsOpen(programName))
    {
        setApplicationReturnValue(DisplayCheck::noDisplayExitCode);
        quit();
        return;
    }

    Defa::primeNameTables();
    initializeApplication();
    queuedXEvents = std::make_unique<QueuedXEvents>();
    fontListWarmUp.finish();
    mainWindow = std::make_unique<MainWindow>(juce::String(programName) + " " + getApplicationVersion());
    keyboardFocus = std::make_unique<a11y::KeyboardFocus>();
    keyboardFocus->watch(*mainWindow);
    openLaunchFiles(LaunchFiles::ofThisProcess());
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
        auto problems = orbek->getSettingsProblems();
        if (!orbek->canSaveSettings())
            problems.add("The settings cannot be saved in " +
                         orbek->getSettingsFile().getParentDirectory().getFullPathName() +
                         ".\nChanges to your maps will be lost when the program ends; use \"Save File\" to "
                         "keep a map.");
        if (!problems.isEmpty())
            juce::MessageManager::callAsync([text = problems.joinIntoString("\n\n")]
                                            { showSettingsProblems(text); });
    }
}

void MainApp::showSettingsProblems(const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Settings", text);
}

void MainApp::shutdown()
{
    // JUCE deletes its font list after this returns: the list must not be in the making then.
    fontListWarmUp.finish();
    handOverListener = nullptr;
    accessibilityBridge = nullptr;
    keyboardFocus = nullptr;
    mainWindow = nullptr;
    queuedXEvents = nullptr;
    Orbek::deleteInstance();
}

void MainApp::anotherInstanceStarted(const juce::String&)
{
    if (mainWindow != nullptr)
        mainWindow->toFront(true);
}

void MainApp::takeAnotherLaunch(const std::optional<std::string>& message)
{
    anotherInstanceStarted({});
    const auto commandLine = message.has_value() ? LaunchFiles::fromMessage(*message) : std::nullopt;
    if (commandLine.has_value())
        openLaunchFiles(*commandLine);
    else if (mainWindow != nullptr)
        if (auto* editor = dynamic_cast<ContentComponent*>(mainWindow->getContentComponent()))
            editor->showMessage("Load Mapping", LaunchFiles::tooLongProblem());
}

void MainApp::openLaunchFiles(const LaunchFiles::CommandLine& commandLine)
{
    auto* editor =
        mainWindow != nullptr ? dynamic_cast<ContentComponent*>(mainWindow->getContentComponent()) : nullptr;
    if (editor == nullptr)
        return;

    const auto request = LaunchFiles::check(commandLine);
    if (request.problem().isNotEmpty())
        editor->showMessage("Load Mapping", request.problem());
    else if (request.opensAFile())
        editor->loadMappingFrom(request.file());
}

void MainApp::systemRequestedQuit()
{
    quit();
}
