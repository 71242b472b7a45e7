/*
 * Reports an upload's stage and percentage on the console: a bar redrawn in place when output is a
 * terminal, printed lines otherwise. The uploader calls setHeading and setPartialProgress as it
 * goes, and finish ends the bar's line and announces success.
 */
#include "cli/UploadProgress.h"

#include "vorla/core/Product.h"

UploadProgress::UploadProgress(const Console& c, int productId) : console(c), pid(productId) {}

void UploadProgress::setPartialProgress(int done, int total)
{
    // The product is taken in 64 bits so large byte counts cannot overflow: 512 of 2048 gives 25,
    // and a zero total gives 0.
    percent = total > 0 ? juce::jlimit(0, 100, static_cast<int>(100LL * done / total)) : 0;
    if (heading.isEmpty())
        return;
    if (console.outIsTerminal)
        draw();
    else if (heading == "Installing..." && percent / 10 != lastTenth)
    {
        lastTenth = percent / 10;
        console.print(heading + " " + juce::String(percent) + "%");
    }
}

void UploadProgress::setHeading(const juce::String& text)
{
    heading = text;
    if (console.outIsTerminal)
        draw();
    else
        console.print(heading);
}

void UploadProgress::finish(bool succeeded)
{
    if (succeeded && barShown)
    {
        percent = 100;
        draw();
    }
    if (barShown)
        console.out << '\n' << std::flush;
    barShown = false;
    if (succeeded)
        console.print("Finished: the firmware is written and the " +
                      vorla::Product::getName(static_cast<vorla::Product::PID>(pid)) + " restarts with it");
}

void UploadProgress::draw()
{
    constexpr int width = 30;
    // At 25 percent this gives 25 * 30 / 100 = 7 hashes and 23 spaces; the leading carriage return
    // draws over the previous bar.
    const auto filled = percent * width / 100;
    console.out << '\r' << heading.paddedRight(' ', 16) << " [" << juce::String::repeatedString("#", filled)
                << juce::String::repeatedString(" ", width - filled) << "] "
                << juce::String(percent).paddedLeft(' ', 3) << "%" << std::flush;
    barShown = true;
}
