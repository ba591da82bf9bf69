// The embedded artwork: the PNG format of every block, the cell layouts the editor cuts them by, and
// the places where the pictures must stay transparent so the panel shows through.
#include "BinaryData.h"
#include "editor/Artwork.h"
#include "editor/ArtworkCells.h"
#include "editor/ArtworkScaling.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{

constexpr int rgb = 2, rgba = 6; // PNG colour types

struct Block
{
    const char* name;
    const char* data;
    int size;
    int width, height, colourType;
    int cells; // stacked vertically, equal height
};

const Block blocks[] = {
    {"temp1", BinaryData::temp1, BinaryData::temp1Size, 960, 512, rgb, 1},
    {"temp4", BinaryData::temp4, BinaryData::temp4Size, 8, 22, rgba, 1},
    {"temp5", BinaryData::temp5, BinaryData::temp5Size, 54, 108, rgb, 2},
    {"temp6", BinaryData::temp6, BinaryData::temp6Size, 138, 276, rgba, 2},
    {"temp7", BinaryData::temp7, BinaryData::temp7Size, 331, 56, rgba, 1},
    {"temp8", BinaryData::temp8, BinaryData::temp8Size, 96, 108, rgb, 2},
    {"temp9", BinaryData::temp9, BinaryData::temp9Size, 16, 242, rgba, 11},
    {"temp10", BinaryData::temp10, BinaryData::temp10Size, 44, 68, rgba, 1},
    {"temp11", BinaryData::temp11, BinaryData::temp11Size, 138, 276, rgba, 2},
    {"temp12", BinaryData::temp12, BinaryData::temp12Size, 96, 108, rgb, 2},
    {"temp13", BinaryData::temp13, BinaryData::temp13Size, 96, 108, rgb, 2},
    // The same pictures at twice the size, for scaled displays.
    {"temp1_2x", BinaryData::temp1_2x, BinaryData::temp1_2xSize, 1920, 1024, rgb, 1},
    {"temp4_2x", BinaryData::temp4_2x, BinaryData::temp4_2xSize, 16, 44, rgba, 1},
    {"temp5_2x", BinaryData::temp5_2x, BinaryData::temp5_2xSize, 108, 216, rgb, 2},
    {"temp6_2x", BinaryData::temp6_2x, BinaryData::temp6_2xSize, 276, 552, rgba, 2},
    {"temp7_2x", BinaryData::temp7_2x, BinaryData::temp7_2xSize, 662, 112, rgba, 1},
    {"temp8_2x", BinaryData::temp8_2x, BinaryData::temp8_2xSize, 192, 216, rgb, 2},
    {"temp9_2x", BinaryData::temp9_2x, BinaryData::temp9_2xSize, 32, 484, rgba, 11},
    {"temp10_2x", BinaryData::temp10_2x, BinaryData::temp10_2xSize, 88, 136, rgba, 1},
    {"temp11_2x", BinaryData::temp11_2x, BinaryData::temp11_2xSize, 276, 552, rgba, 2},
    {"temp12_2x", BinaryData::temp12_2x, BinaryData::temp12_2xSize, 192, 216, rgb, 2},
    {"temp13_2x", BinaryData::temp13_2x, BinaryData::temp13_2xSize, 192, 216, rgb, 2},
};

const Block& block(const char* name)
{
    for (const auto& b : blocks)
        if (juce::String(b.name) == name)
            return b;
    throw std::runtime_error("no such block");
}

juce::Image decode(const Block& b)
{
    return juce::ImageCache::getFromMemory(b.data, b.size);
}

struct PngHeader
{
    bool signatureOk = false, ihdrFirst = false;
    juce::uint32 width = 0, height = 0;
    int bitDepth = -1, colourType = -1, compression = -1, filter = -1, interlace = -1;
};

juce::uint32 bigEndian32(const unsigned char* p)
{
    return ((juce::uint32)p[0] << 24) | ((juce::uint32)p[1] << 16) | ((juce::uint32)p[2] << 8) |
           (juce::uint32)p[3];
}

// Read from the bytes themselves: the decoder would hide the colour type and the interlacing.
PngHeader readHeader(const Block& b)
{
    PngHeader header;
    if (b.size < 33)
        return header;
    const auto* bytes = reinterpret_cast<const unsigned char*>(b.data);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    header.signatureOk = std::memcmp(bytes, signature, 8) == 0;
    header.ihdrFirst = bigEndian32(bytes + 8) == 13 && std::memcmp(bytes + 12, "IHDR", 4) == 0;
    header.width = bigEndian32(bytes + 16);
    header.height = bigEndian32(bytes + 20);
    header.bitDepth = bytes[24];
    header.colourType = bytes[25];
    header.compression = bytes[26];
    header.filter = bytes[27];
    header.interlace = bytes[28];
    return header;
}

int alphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

// Every pixel with any coverage in the area of `cellTop` .. `cellTop + cellHeight`, cell coordinates.
std::vector<juce::Point<int>> coveredPixels(const juce::Image& image, int cellTop, int cellHeight)
{
    std::vector<juce::Point<int>> covered;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (alphaAt(image, x, cellTop + y) != 0)
                covered.push_back({x, y});
    return covered;
}

float meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            sum += (double)c.getAlpha() / 255.0 * (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
        }
    return (float)(sum / (double)(area.getWidth() * area.getHeight()));
}

TEST(EmbeddedImages, PngHeadersMatchTheTable)
{
    for (const auto& b : blocks)
    {
        SCOPED_TRACE(b.name);
        const auto header = readHeader(b);
        EXPECT_TRUE(header.signatureOk);
        EXPECT_TRUE(header.ihdrFirst);
        EXPECT_EQ(header.width, (juce::uint32)b.width);
        EXPECT_EQ(header.height, (juce::uint32)b.height);
        EXPECT_EQ(header.bitDepth, 8);
        EXPECT_EQ(header.colourType, b.colourType);
        EXPECT_EQ(header.compression, 0);
        EXPECT_EQ(header.filter, 0);
        EXPECT_EQ(header.interlace, 0);
    }
}

TEST(EmbeddedImages, DecodeAtTheirSizeAndOpaqueOnesHaveNoTransparency)
{
    for (const auto& b : blocks)
    {
        SCOPED_TRACE(b.name);
        const auto image = decode(b);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), b.width);
        EXPECT_EQ(image.getHeight(), b.height);
        EXPECT_EQ(b.height % b.cells, 0) << "cells must stack without remainder";
        if (b.colourType != rgb)
            continue;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ(alphaAt(image, x, y), 255) << x << ", " << y;
    }
}

TEST(EmbeddedImages, TransparentImagesUseTheirAlpha)
{
    // An RGBA picture that is opaque everywhere would hide the panel beneath it.
    for (const auto& b : blocks)
    {
        if (b.colourType != rgba)
            continue;
        SCOPED_TRACE(b.name);
        const auto image = decode(b);
        int transparent = 0, opaque = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const int a = alphaAt(image, x, y);
                transparent += a == 0;
                opaque += a == 255;
            }
        EXPECT_GT(transparent, 0);
        EXPECT_GT(opaque, 0);
    }
}

TEST(EmbeddedImages, LitCellsAreBrighterThanUnlitOnes)
{
    for (const auto& b : blocks)
    {
        if (b.cells != 2)
            continue;
        SCOPED_TRACE(b.name);
        const auto image = decode(b);
        const int cellHeight = b.height / 2;
        const auto unlit = artwork::twoStateSource(image, false);
        const auto lit = artwork::twoStateSource(image, true);
        int differing = 0;
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < b.width; ++x)
                differing += image.getPixelAt(x, y) != image.getPixelAt(x, y + cellHeight);
        EXPECT_GT(differing, b.width * cellHeight / 4);
        EXPECT_GT(meanBrightness(image, lit), meanBrightness(image, unlit) + 10.0f);
    }
}

TEST(EmbeddedImages, DigitGlyphsStayInsideTheirBox)
{
    const auto digits = decode(block("temp9"));
    std::vector<std::vector<juce::Point<int>>> glyphs;
    for (int cell = 0; cell < 11; ++cell)
    {
        SCOPED_TRACE(cell);
        const auto covered = coveredPixels(digits, cell * 22, 22);
        ASSERT_FALSE(covered.empty());
        for (const auto p : covered)
        {
            EXPECT_TRUE(p.x >= 2 && p.x <= 12 && p.y >= 2 && p.y <= 19) << p.x << ", " << p.y;
            if (cell == 10) // the minus sign is a bar in the middle rows only
            {
                EXPECT_TRUE(p.y >= 9 && p.y <= 11) << p.y;
            }
        }
        glyphs.push_back(covered);
    }
    // Together the glyphs fill the box to its edges (the figure 8 alone does), and no two look alike.
    int left = 99, right = -1, top = 99, bottom = -1;
    for (const auto p : glyphs[8])
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1),
              juce::Rectangle<int>(2, 2, 11, 18));
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j)
            EXPECT_NE(glyphs[i], glyphs[j]) << i << " and " << j;
}

TEST(EmbeddedImages, DecimalPointIsASmallDotOnTheDigitsBaseline)
{
    const auto dot = decode(block("temp4"));
    for (const auto& [x, y] : {std::pair{3, 18}, std::pair{4, 18}, std::pair{3, 19}, std::pair{4, 19}})
        EXPECT_EQ(alphaAt(dot, x, y), 255) << x << ", " << y;
    for (const auto p : coveredPixels(dot, 0, 22))
        EXPECT_TRUE(p.x >= 2 && p.x <= 5 && p.y >= 17 && p.y <= 19) << p.x << ", " << p.y;
    EXPECT_EQ(dot.getWidth() * 2, decode(block("temp9")).getWidth());
}

TEST(EmbeddedImages, PadsAreTransparentOutsideTheirDisc)
{
    for (const char* name : {"temp6", "temp11"})
        for (const bool lit : {false, true})
        {
            SCOPED_TRACE(juce::String(name) + (lit ? " lit" : " unlit"));
            const auto pad = decode(block(name));
            const auto cell = artwork::twoStateSource(pad, lit);
            const auto centre = cell.toFloat().getCentre();
            for (int y = cell.getY(); y < cell.getBottom(); ++y)
                for (int x = 0; x < cell.getWidth(); ++x)
                {
                    const auto distance = centre.getDistanceFrom({(float)x + 0.5f, (float)y + 0.5f});
                    if (distance > 65.5f)
                    {
                        ASSERT_EQ(alphaAt(pad, x, y), 0) << x << ", " << y;
                    }
                    else if (distance < 60.0f)
                    {
                        ASSERT_EQ(alphaAt(pad, x, y), 255) << x << ", " << y;
                    }
                }
        }
}

TEST(EmbeddedImages, FaderCapLeavesItsLeftMarginClear)
{
    const auto cap = decode(block("temp10"));
    for (int y = 0; y < cap.getHeight(); ++y)
        for (int x = 0; x <= 5; ++x)
            ASSERT_EQ(alphaAt(cap, x, y), 0) << x << ", " << y;
    for (int x = 6; x < 36; ++x) // the body is solid across its middle row
        EXPECT_EQ(alphaAt(cap, x, 34), 255) << x;
}

TEST(EmbeddedImages, LogoLetteringStaysInItsBox)
{
    const auto logo = decode(block("temp7"));
    int solid = 0;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
            if (alphaAt(logo, x, y) == 255)
            {
                ++solid;
                ASSERT_TRUE(x >= 5 && x <= 326 && y >= 5 && y <= 50) << x << ", " << y;
            }
    EXPECT_GT(solid, logo.getWidth() * logo.getHeight() / 5);
}

// Each picture at twice the size is the same design: averaged down to the panel's size it comes
// within a few levels of the 1x picture, cell by cell (so every cell is where it is at 1x), while it
// holds detail of its own (it is not the 1x picture enlarged).
TEST(EmbeddedImages, FinerPicturesAreTheSameDesignInMoreDetail)
{
    for (const auto& b : blocks)
    {
        const juce::String name(b.name);
        if (name.endsWith("_2x"))
            continue;
        SCOPED_TRACE(b.name);
        const auto coarse = decode(b);
        const auto fine = decode(block((name + "_2x").toRawUTF8()));
        ASSERT_EQ(fine.getWidth(), coarse.getWidth() * 2);
        ASSERT_EQ(fine.getHeight(), coarse.getHeight() * 2);

        juce::Image averaged(fine.getFormat(), coarse.getWidth(), coarse.getHeight(), true);
        artwork::resampleInto(fine, averaged, averaged.getBounds());

        const int cellHeight = coarse.getHeight() / b.cells;
        for (int cell = 0; cell < b.cells; ++cell)
        {
            double difference = 0.0;
            int pixels = 0;
            for (int y = cell * cellHeight; y < (cell + 1) * cellHeight; ++y)
                for (int x = 0; x < coarse.getWidth(); ++x, ++pixels)
                {
                    const auto p = averaged.getPixelAt(x, y), q = coarse.getPixelAt(x, y);
                    difference += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                                  std::abs(p.getBlue() - q.getBlue()) + std::abs(p.getAlpha() - q.getAlpha());
                }
            EXPECT_LT(difference / (4.0 * pixels), 4.0) << "cell " << cell;
        }

        // Enlarged, every 2 x 2 block would be one colour. The decimal point alone is set by hand,
        // pixel block by pixel block, at both sizes.
        if (name == "temp4")
            continue;
        int uniformBlocks = 0, blocksCounted = 0;
        for (int y = 0; y + 1 < fine.getHeight(); y += 2)
            for (int x = 0; x + 1 < fine.getWidth(); x += 2)
            {
                const auto c = fine.getPixelAt(x, y);
                if (c.getAlpha() == 0)
                    continue;
                ++blocksCounted;
                uniformBlocks += c == fine.getPixelAt(x + 1, y) && c == fine.getPixelAt(x, y + 1) &&
                                 c == fine.getPixelAt(x + 1, y + 1);
            }
        EXPECT_LT(uniformBlocks, blocksCounted / 2) << uniformBlocks << " of " << blocksCounted;
    }
}

TEST(ImageCells, SourceRectanglesOfTheStrips)
{
    const auto enable = decode(block("temp5"));
    const auto mode = decode(block("temp8"));
    const auto pad = decode(block("temp11"));
    const auto digits = decode(block("temp9"));

    const struct
    {
        const char* what;
        juce::Rectangle<int> actual, expected;
    } cases[] = {
        {"unlit ENABLE", artwork::twoStateSource(enable, false), {0, 0, 54, 54}},
        {"lit ENABLE", artwork::twoStateSource(enable, true), {0, 54, 54, 54}},
        {"unlit mode key", artwork::twoStateSource(mode, false), {0, 0, 96, 54}},
        {"lit mode key", artwork::twoStateSource(mode, true), {0, 54, 96, 54}},
        {"unlit pad", artwork::twoStateSource(pad, false), {0, 0, 138, 138}},
        {"lit pad", artwork::twoStateSource(pad, true), {0, 138, 138, 138}},
        {"digit 0", artwork::digitSource(digits, '0'), {0, 0, 16, 22}},
        {"digit 7", artwork::digitSource(digits, '7'), {0, 154, 16, 22}},
        {"digit 9", artwork::digitSource(digits, '9'), {0, 198, 16, 22}},
        {"minus", artwork::digitSource(digits, '-'), {0, 220, 16, 22}},
        {"letter", artwork::digitSource(digits, 'x'), {0, 0, 16, 22}},
        {"point", artwork::digitSource(digits, '.'), {0, 0, 16, 22}},
        {"space", artwork::digitSource(digits, ' '), {0, 0, 16, 22}},
        {"invalid strip", artwork::twoStateSource(juce::Image(), true), {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

} // namespace
