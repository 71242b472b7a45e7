#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the about dialog: the application's name, its version and build, the maker's
// notice and a link to the maker's web site, light text on a dark background.
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;

    static const juce::String versionText;
    static const juce::URL makerSite;

private:
    juce::Label title{"new label"};
    juce::Label notice{"NoticeLabel"};
    juce::HyperlinkButton link;
    juce::Label version{"VersionLabel"};
    // Only this box has a tip in the main window's company. JUCE's tooltip window asks the X
    // server for the pointer's place about 18 times a second for as long as it exists, so it
    // lives with the box, not with the editor.
    juce::TooltipWindow tooltips{nullptr, 0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};
