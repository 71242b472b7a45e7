#include "editor/Artwork.h"

Artwork Artwork::fromMemory(const void* normalData, int normalSize, const void* doubledData, int doubledSize)
{
    return {juce::ImageCache::getFromMemory(normalData, normalSize), doubledData, doubledSize, {}};
}

const juce::Image& Artwork::forScale(float deviceScale) const
{
    if (deviceScale <= 1.0f || doubledData == nullptr)
        return normal;
    if (!doubled.isValid())
        doubled = juce::ImageCache::getFromMemory(doubledData, doubledSize);
    return doubled.isValid() ? doubled : normal;
}

void drawArtwork(juce::Graphics& g, const Artwork& artwork, juce::Rectangle<int> area)
{
    const auto& image = artwork.forScale(g.getInternalContext().getPhysicalPixelScaleFactor());
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                image.getHeight(), false);
}

void ArtworkComponent::setArtwork(const Artwork& a)
{
    artwork = a;
    setImage(a.normal);
}

void ArtworkComponent::paint(juce::Graphics& g)
{
    const auto& picture = artwork.forScale(g.getInternalContext().getPhysicalPixelScaleFactor());
    if (&picture == &artwork.normal)
    {
        juce::ImageComponent::paint(g);
        return;
    }
    g.setOpacity(1.0f);
    g.drawImage(picture, getLocalBounds().toFloat(), getImagePlacement());
}
