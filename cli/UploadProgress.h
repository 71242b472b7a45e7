#pragma once

#include "cli/Console.h"
#include "vorla/firmware/UploadOwner.h"

// Shows a running upload: on a terminal one line with the stage and a bar that is redrawn in place,
// otherwise plain lines (each stage, and every tenth of the image written).
class UploadProgress final : public vorla::UploadOwner
{
public:
    UploadProgress(const Console& console, int pid);

    void setPartialProgress(int done, int total) override;
    void setHeading(const juce::String& text) override;
    int getProductId() const override { return pid; }

    // Ends the bar's line on a terminal; after an upgrade that succeeded, shows the bar full and
    // says on a line of its own that it finished.
    void finish(bool succeeded);

private:
    void draw();

    const Console& console;
    const int pid;
    juce::String heading;
    int percent = 0;
    int lastTenth = -1;
    bool barShown = false;
};
