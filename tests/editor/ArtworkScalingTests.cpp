// Artwork at scales between its embedded densities: the box filter that makes it, and the pictures
// it makes.
#include "editor/Artwork.h"
#include "editor/ArtworkScaling.h"

#include <gtest/gtest.h>

namespace
{

juce::Image noise(juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image(format, width, height, true);
    juce::Random random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour((juce::uint8)random.nextInt(256), (juce::uint8)random.nextInt(256),
                                          (juce::uint8)random.nextInt(256), (juce::uint8)255));
    return image;
}

bool samePixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(ArtworkScaling, EachPixelIsTheAverageOfItsFootprint)
{
    // Halving averages 2 x 2 blocks exactly; 4 pixels into 3 weigh the middle one across two.
    juce::Image source(juce::Image::RGB, 4, 2, true);
    const juce::uint8 levels[4] = {0, 60, 120, 240};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            source.setPixelAt(x, y, juce::Colour(levels[x], levels[x], levels[x]));

    const struct
    {
        int width;
        std::vector<int> expected;
    } cases[] = {
        {2, {30, 180}},
        {1, {105}},
        {3, {15, 90, 210}}, // footprints of 4/3: 0.75 + 0.25, 0.5 + 0.5, 0.25 + 0.75
        {4, {0, 60, 120, 240}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        juce::Image result(juce::Image::RGB, c.width, 1, true);
        artwork::resampleInto(source, result, result.getBounds());
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(result.getPixelAt(x, 0).getRed(), c.expected[(size_t)x]) << x;
    }
}

TEST(ArtworkScaling, PixelsComeOutTheSameWhicheverAreaTheyAreComputedIn)
{
    for (const auto format : {juce::Image::RGB, juce::Image::ARGB})
    {
        const auto source = noise(format, 200, 120);
        juce::Image whole(format, 150, 90, true);
        artwork::resampleInto(source, whole, whole.getBounds());

        for (const auto area : {juce::Rectangle<int>(0, 0, 1, 1),
                                {17, 5, 33, 21},
                                {149, 89, 1, 1},
                                {140, 80, 40, 40},
                                {-5, -5, 20, 20}})
        {
            SCOPED_TRACE(area.toString());
            juce::Image part(format, 150, 90, true);
            artwork::resampleInto(source, part, area);
            const auto inside = area.getIntersection(part.getBounds());
            EXPECT_TRUE(samePixels(part, whole, inside));
            // Nothing outside the area is touched.
            const auto untouched = juce::Image(format, 1, 1, true).getPixelAt(0, 0);
            int touched = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 150; ++x)
                    touched += !inside.contains(x, y) && part.getPixelAt(x, y) != untouched;
            EXPECT_EQ(touched, 0);
        }
    }
}

TEST(ArtworkScaling, PicturesAtAScaleComeFromTheArtworkOfTheirDensity)
{
    // At a density the embedded picture itself; between, the finest resampled to the panel size
    // times the scale, made once and then taken from the cache.
    EXPECT_TRUE(artwork::atScale(artwork::faderCap, 1.0f) == artwork::faderCap(1));
    EXPECT_TRUE(artwork::atScale(artwork::faderCap, 2.0f) == artwork::faderCap(2));

    const struct
    {
        float scale;
        int width, height;
    } cases[] = {{1.25f, 55, 85}, {1.5f, 66, 102}, {1.75f, 77, 119}, {3.0f, 132, 204}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        const auto cap = artwork::atScale(artwork::faderCap, c.scale);
        EXPECT_EQ(cap.getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height));
        EXPECT_EQ(cap.getFormat(), juce::Image::ARGB);
        EXPECT_TRUE(artwork::atScale(artwork::faderCap, c.scale) == cap);

        // The transparent left margin (6 of 44 panel pixels) stays clear.
        for (int y = 0; y < cap.getHeight(); ++y)
            for (int x = 0; x < (int)(6.0f * c.scale) - 1; ++x)
                ASSERT_EQ(cap.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
    }
}

} // namespace
