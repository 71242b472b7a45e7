#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture of the program's artwork, made twice: at its size on screen, and at twice the
// resolution for screens with two device pixels per pixel (a desktop scale of 2), where the first
// one stretched would look soft.
// Each picture is decoded the first time it is asked for: the editor holds every model's keyboard
// but shows one, and most screens never ask for the doubled pictures.
struct Artwork
{
    const void* normalData = nullptr;
    int normalSize = 0;
    const void* doubledData = nullptr;
    int doubledSize = 0;
    mutable juce::Image normalImage, doubledImage;

    static Artwork fromMemory(const void* normalData, int normalSize, const void* doubledData,
                              int doubledSize);

    // The picture at its size on screen.
    const juce::Image& normal() const;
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
