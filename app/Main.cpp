#include "app/MainApp.h"

// The process entry: JUCE creates the application object and runs its message loop.
START_JUCE_APPLICATION(MainApp)
