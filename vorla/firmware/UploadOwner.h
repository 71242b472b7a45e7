#pragma once

#include <juce_core/juce_core.h>

namespace vorla
{
// What a firmware upload reports to while it runs, always on the thread that started the upload.
class UploadOwner
{
public:
    virtual ~UploadOwner() = default;
    virtual void setPartialProgress(int done, int total) = 0;
    virtual void setHeading(const juce::String& text) = 0;
    virtual int getProductId() const = 0;
};
} // namespace vorla
