/*
 * Decodes artwork from memory only when a picture is first asked for, and picks the picture that
 * suits a screen's density. Both accessors fill the mutable image caches through decodedOnce.
 * drawArtwork and ArtworkComponent::paint ask forScale with the graphics context's physical pixel
 * scale.
 */
#include "editor/Artwork.h"

Artwork Artwork::fromMemory(const void* normalData, int normalSize, const void* doubledData, int doubledSize)
{
    return {normalData, normalSize, doubledData, doubledSize, {}, {}};
}

namespace
{
// Decodes only while the cached image is invalid. A null pointer leaves it invalid, and so does a
// failed decode, which is tried again on the next call. Either way the invalid image is returned
// as it is.
const juce::Image& decodedOnce(juce::Image& image, const void* data, int size)
{
    if (!image.isValid() && data != nullptr)
        image = juce::ImageCache::getFromMemory(data, size);
    return image;
}
} // namespace

const juce::Image& Artwork::normal() const
{
    return decodedOnce(normalImage, normalData, normalSize);
}

const juce::Image& Artwork::forScale(float deviceScale) const
{
    // At a scale of 1 or less the doubled picture is never decoded. A scale of 1.5 already asks
    // for it.
    if (deviceScale <= 1.0f)
        return normal();
    const auto& doubled = decodedOnce(doubledImage, doubledData, doubledSize);
    // Falls back to the normal picture when there is no doubled data or its decode failed.
    return doubled.isValid() ? doubled : normal();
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
    // Compares addresses, not pixels. When forScale handed back the normal picture, the image set
    // in setArtwork is already the right one, so ImageComponent paints it. Otherwise the doubled
    // picture is drawn with the same placement over the same bounds.
    if (&picture == &artwork.normalImage)
    {
        juce::ImageComponent::paint(g);
        return;
    }
    g.setOpacity(1.0f);
    g.drawImage(picture, getLocalBounds().toFloat(), getImagePlacement());
}
