#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture of the program's artwork, made twice: at its size on screen, and at twice the
// resolution for screens with two device pixels per pixel (a desktop scale of 2), where the first
// one stretched would look soft.
struct Artwork
{
    juce::Image normal;
    // Decoded the first time a denser screen asks for it: most screens never do.
    const void* doubledData = nullptr;
    int doubledSize = 0;
    mutable juce::Image doubled;

    static Artwork fromMemory(const void* normalData, int normalSize, const void* doubledData,
                              int doubledSize);

    // The picture to draw where one pixel takes `deviceScale` device pixels.
    const juce::Image& forScale(float deviceScale) const;
};

// Stretches the picture for the graphics' scale over `area`, as Graphics::drawImage does.
void drawArtwork(juce::Graphics& g, const Artwork& artwork, juce::Rectangle<int> area);

// An image component that shows artwork: the normal picture as juce::ImageComponent shows it, and
// the doubled one on a denser screen, in the same place.
class ArtworkComponent : public juce::ImageComponent
{
public:
    using juce::ImageComponent::ImageComponent;

    void setArtwork(const Artwork& artwork);
    void paint(juce::Graphics& g) override;

private:
    Artwork artwork;
};
