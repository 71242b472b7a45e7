#include "editor/Artwork.h"

Artwork Artwork::fromMemory(const void* normalData, int normalSize, const void* doubledData, int doubledSize)
{
    return {normalData, normalSize, doubledData, doubledSize, {}, {}};
}

const juce::Image& Artwork::normal() const
{
    if (!normalImage.isValid() && normalData != nullptr)
        normalImage = juce::ImageCache::getFromMemory(normalData, normalSize);
    return normalImage;
}

const juce::Image& Artwork::forScale(float deviceScale) const
{
    if (deviceScale <= 1.0f || doubledData == nullptr)
        return normal();
    if (!doubledImage.isValid())
        doubledImage = juce::ImageCache::getFromMemory(doubledData, doubledSize);
    return doubledImage.isValid() ? doubledImage : normal();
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
    setImage(artwork.normal());
}

void ArtworkComponent::paint(juce::Graphics& g)
{
    const auto& picture = artwork.forScale(g.getInternalContext().getPhysicalPixelScaleFactor());
    if (&picture == &artwork.normalImage)
    {
        juce::ImageComponent::paint(g);
        return;
    }
    g.setOpacity(1.0f);
    g.drawImage(picture, getLocalBounds().toFloat(), getImagePlacement());
}
