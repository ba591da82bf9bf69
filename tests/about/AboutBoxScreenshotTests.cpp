// The Japanese about box as the X server shows it: opened with the logo of an editor on screen,
// captured with ImageMagick's import and kept in the build folder. A typeface without Japanese
// draws one empty box for every character, or nothing at all when the named typeface is missing;
// the capture must show the characters themselves.

#include "EditorProbe.h"
#include "LocalHttpServer.h"
#include "LocalSession.h"
#include "ProductInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace
{
bool canCaptureTheScreen()
{
    juce::ChildProcess import;
    return import.start(juce::StringArray{"import", "-version"}) && import.waitForProcessToFinish(10000) &&
           import.getExitCode() == 0;
}

/** The whole X screen, as ImageMagick's import reads it from the server. */
juce::Image captureScreen(const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::ChildProcess import;
    if (!import.start(juce::StringArray{"import", "-window", "root", file.getFullPathName()}) ||
        !import.waitForProcessToFinish(20000))
        return {};
    return juce::ImageFileFormat::loadFrom(file);
}

bool savePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

/** How far each pixel has gone from the background towards the text colour: 0 is background, 1 is
    text. Blending is linear per channel, so the channel where the two differ most reads it best. */
struct InkMap
{
    int width = 0, height = 0;
    std::vector<float> ink;

    float at(int x, int y) const { return ink[(size_t)(y * width + x)]; }

    /** Ink per row of the columns [left, right), rows [top, top + rows). */
    std::vector<float> rowProfile(int left, int right, int top, int rows) const
    {
        std::vector<float> profile((size_t)rows, 0.0f);
        for (int y = 0; y < rows; ++y)
            for (int x = juce::jmax(0, left); x < juce::jmin(width, right); ++x)
                profile[(size_t)y] += at(x, top + y);
        return profile;
    }

    float total() const { return std::accumulate(ink.begin(), ink.end(), 0.0f); }
};

InkMap inkOf(const juce::Image& image, juce::Colour background, juce::Colour text)
{
    const int channelDifferences[] = {text.getRed() - background.getRed(),
                                      text.getGreen() - background.getGreen(),
                                      text.getBlue() - background.getBlue()};
    int channel = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(channelDifferences[c]) > std::abs(channelDifferences[channel]))
            channel = c;
    auto component = [channel](juce::Colour colour) {
        return channel == 0 ? colour.getRed() : channel == 1 ? colour.getGreen() : colour.getBlue();
    };

    InkMap map;
    map.width = image.getWidth();
    map.height = image.getHeight();
    map.ink.resize((size_t)(map.width * map.height));
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            map.ink[(size_t)(y * map.width + x)] =
                juce::jlimit(0.0f, 1.0f,
                             float(component(pixels.getPixelColour(x, y)) - component(background)) /
                                 float(channelDifferences[channel]));
    return map;
}

float distance(const std::vector<float>& a, const std::vector<float>& b)
{
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum;
}

/** One line of the dialog drawn alone with the dialog's font and colours, its first glyph a given
    fraction of a pixel right of `margin`. The framework's renderer places glyphs to a fraction of
    a pixel horizontally and on whole pixels vertically, so a few fractions cover every placement. */
struct LineDrawing
{
    static constexpr int margin = 2;
    static constexpr int fractions = 16;

    LineDrawing(const juce::Font& f, const juce::String& line, juce::Colour bg, juce::Colour fg)
        : font(f), text(line), background(bg), foreground(fg)
    {
        baseline = margin + (int)std::ceil(font.getAscent());
        height = baseline + (int)std::ceil(font.getDescent()) + margin;
        // The advance of the whole line: the glyphs' bounds with their white space.
        juce::GlyphArrangement measured;
        measured.addLineOfText(font, text, 0.0f, 0.0f);
        width = (int)std::ceil(measured.getBoundingBox(0, -1, true).getRight()) + 2 * margin + 1;
        for (int i = 0; i < fractions; ++i)
        {
            juce::GlyphArrangement placed;
            placed.addLineOfText(font, text, margin + (float)i / fractions, (float)baseline);
            variants.push_back(draw(placed));
            glyphs.push_back(placed);
        }
    }

    /** The same font's drawing of a character no typeface has: its empty box, or nothing. */
    InkMap missingGlyphAt(float left) const
    {
        juce::GlyphArrangement placed;
        placed.addLineOfText(font, juce::String::charToString((juce::juce_wchar)0x10fffd), left,
                             (float)baseline);
        return draw(placed);
    }

    InkMap draw(const juce::GlyphArrangement& placed) const
    {
        juce::Image image(juce::Image::RGB, width, height, false);
        {
            juce::Graphics g(image);
            g.fillAll(background);
            g.setColour(foreground);
            placed.draw(g);
        }
        return inkOf(image, background, foreground);
    }

    juce::Font font;
    juce::String text;
    juce::Colour background, foreground;
    int baseline = 0, width = 0, height = 0;
    std::vector<InkMap> variants;
    std::vector<juce::GlyphArrangement> glyphs;
};

/** Where a line's drawing sits in the capture, and the share of its ink the capture does not show
    there. */
struct Placement
{
    int x = 0, y = 0, variant = 0;
    float unexplained = 1.0f;
};

Placement locate(const InkMap& screen, const LineDrawing& line)
{
    // Rows first: a row's ink does not depend on where along the row the line starts.
    const auto& first = line.variants.front();
    const auto lineRows = first.rowProfile(0, first.width, 0, first.height);
    std::vector<std::pair<float, int>> rowFits;
    for (int y = 0; y + first.height <= screen.height; ++y)
        rowFits.emplace_back(distance(screen.rowProfile(0, screen.width, y, first.height), lineRows), y);
    std::sort(rowFits.begin(), rowFits.end());
    rowFits.resize(std::min<size_t>(rowFits.size(), 3));

    Placement best;
    float bestDifference = std::numeric_limits<float>::max();
    for (const auto& [unused, y] : rowFits)
        for (int v = 0; v < (int)line.variants.size(); ++v)
        {
            const auto& drawing = line.variants[(size_t)v];
            for (int x = 0; x + drawing.width <= screen.width; ++x)
            {
                float difference = 0.0f;
                for (int dy = 0; dy < drawing.height && difference < bestDifference; ++dy)
                    for (int dx = 0; dx < drawing.width; ++dx)
                        difference += std::abs(screen.at(x + dx, y + dy) - drawing.at(dx, dy));
                if (difference < bestDifference)
                {
                    bestDifference = difference;
                    best = {x, y, v, 0.0f};
                }
            }
        }
    // Neighbouring lines may reach into the drawing's rectangle, so only the drawing's own ink counts.
    const auto& drawing = line.variants[(size_t)best.variant];
    float missing = 0.0f;
    for (int dy = 0; dy < drawing.height; ++dy)
        for (int dx = 0; dx < drawing.width; ++dx)
            missing += juce::jmax(0.0f, drawing.at(dx, dy) - screen.at(best.x + dx, best.y + dy));
    best.unexplained = missing / juce::jmax(1.0f, drawing.total());
    return best;
}

bool isJapanese(juce::juce_wchar c)
{
    return c >= 0x2e80 && c < 0xfff0; // kana, kanji, CJK punctuation and full-width forms
}

bool hasJapanese(const juce::String& text)
{
    for (auto c = text.getCharPointer(); !c.isEmpty();)
        if (isJapanese(c.getAndAdvance()))
            return true;
    return false;
}

/** One Japanese character as the capture shows it: its ink per row inside the glyph's advance. */
struct Cell
{
    juce::juce_wchar character = 0;
    int lineHeight = 0;
    std::vector<float> rows;
    float ink = 0.0f;
    float fromMissingGlyph = 0.0f; // how far it is from the font's drawing of a missing character
};

juce::String describe(const Cell& cell)
{
    return juce::String::charToString(cell.character) + " ink " + juce::String(cell.ink, 1) +
           ", from the missing glyph " + juce::String(cell.fromMissingGlyph, 1);
}
} // namespace

TEST(AboutBoxOnScreen, JapaneseTextShowsItsCharactersNotEmptyBoxes)
{
    if (const auto reason = whyNoLocalSession(); reason.isNotEmpty())
        GTEST_SKIP() << reason;
    const int port = localSitePort();
    if (!canCaptureTheScreen())
        GTEST_SKIP() << "needs ImageMagick's import to capture the screen";

    ScopedEnvironment language("LANGUAGE", "ja_JP.UTF-8");
    LocalHttpServer server(200, LocalHttpServer::Behaviour::answer, 0, port); // no newer version

    VarnockAudioProcessor processor;
    std::unique_ptr<VarnockAudioProcessorEditor> editor(
        static_cast<VarnockAudioProcessorEditor*>(processor.createEditor()));
    editor->setVisible(true);
    editor->addToDesktop(0);
    ASSERT_TRUE(waitFor([&] { return server.getRequests().size() == 1; }));
    ASSERT_TRUE(UpdateCheck::waitForWorkers(5000));
    deliverMessages(120);

    EditorProbe::logoButton(*editor).triggerClick();
    deliverMessages(100);
    auto* about = EditorProbe::aboutAlert(*editor);
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(about->isOnDesktop() && about->isShowing());

    const auto area = about->getScreenBounds();
    ASSERT_EQ(juce::Desktop::getInstance().getDisplays().getDisplayForRect(area)->scale, 1.0)
        << "the capture is compared with drawings at one pixel per unit";

    // The text sits above the button, inside the box's outline.
    int buttonTop = about->getHeight();
    for (auto* child : about->getChildren())
        if (dynamic_cast<juce::Button*>(child) != nullptr)
            buttonTop = juce::jmin(buttonTop, child->getY());
    const auto textArea = juce::Rectangle<int>(0, 0, about->getWidth(), buttonTop).reduced(4);

    const auto background = about->findColour(juce::AlertWindow::backgroundColourId);
    const auto textColour = about->findColour(juce::AlertWindow::textColourId);
    auto& lookAndFeel = about->getLookAndFeel();

    // Painted through the message loop: capture until two captures in a row agree and show text.
    const juce::File work(VARNOCK_BINARY_DIR "/artefacts");
    juce::Image shot;
    InkMap screen;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        deliverMessages(200);
        const auto root = captureScreen(work.getChildFile("screen.png"));
        ASSERT_TRUE(root.isValid()) << "import could not capture the screen";
        shot = root.getClippedImage(area).createCopy();
        auto latest = inkOf(shot.getClippedImage(textArea), background, textColour);
        const bool settled = latest.ink == screen.ink && latest.total() > 200.0f;
        screen = std::move(latest);
        if (settled)
            break;
    }
    work.getChildFile("screen.png").deleteFile();

    const auto artefact = work.getChildFile("about-ja.png");
    ASSERT_TRUE(savePng(shot, artefact));
    std::cout << "about box capture: " << artefact.getFullPathName() << std::endl;
    RecordProperty("capture", artefact.getFullPathName().toStdString());

    ASSERT_GT(screen.total(), 200.0f) << "the about box shows no text";

    // Each line holding Japanese, drawn alone with the dialog's font, found in the capture.
    struct Line
    {
        juce::Font font;
        juce::String text;
    };
    std::vector<Line> lines{{lookAndFeel.getAlertWindowTitleFont(), about->getName()}};
    for (const auto& text : juce::StringArray::fromLines(dialogTexts::about(true).message))
        lines.push_back({lookAndFeel.getAlertWindowMessageFont(), text});

    std::vector<Cell> cells;
    for (const auto& line : lines)
    {
        if (!hasJapanese(line.text))
            continue;

        const LineDrawing drawing(line.font, line.text, background, textColour);
        ASSERT_GT(drawing.variants.front().total(), 10.0f)
            << "the dialog's font draws nothing for \"" << line.text << "\"";
        const auto at = locate(screen, drawing);
        ASSERT_LT(at.unexplained, 0.1f)
            << "\"" << line.text << "\" is not shown as drawn with the dialog's font";

        for (const auto& glyph : drawing.glyphs[(size_t)at.variant])
        {
            if (!isJapanese(glyph.getCharacter()))
                continue;
            // Whole columns inside the advance: partly covered edge columns may hold a neighbour's ink.
            const int left = (int)std::ceil(glyph.getLeft()), right = (int)std::floor(glyph.getRight());
            const auto missing = drawing.missingGlyphAt(glyph.getLeft());

            // The font's own rows: the margins may hold a neighbouring line's ascenders or descenders.
            const int top = LineDrawing::margin, rows = drawing.height - 2 * LineDrawing::margin;

            Cell cell;
            cell.character = glyph.getCharacter();
            cell.lineHeight = rows;
            cell.rows = screen.rowProfile(at.x + left, at.x + right, at.y + top, rows);
            cell.ink = std::accumulate(cell.rows.begin(), cell.rows.end(), 0.0f);
            cell.fromMissingGlyph = distance(cell.rows, missing.rowProfile(left, right, top, rows));
            cells.push_back(cell);
        }
    }
    ASSERT_GE(cells.size(), 20u) << "too few Japanese characters found";

    // Every character has ink of its own (the middle dot has least), unlike the font's drawing of a
    // missing character: an empty box, or nothing.
    for (const auto& cell : cells)
        EXPECT_TRUE(cell.ink > 2.0f && cell.fromMissingGlyph > 8.0f) << describe(cell);

    // Different characters look different: one empty box repeated would make them one shape. Mirror
    // images such as the full-width parentheses have the same ink per row, hence nine in ten.
    std::vector<const Cell*> shapes; // one cell per distinct character, each of a shape of its own
    int characters = 0;
    std::vector<juce::juce_wchar> seen;
    for (const auto& cell : cells)
    {
        if (std::find(seen.begin(), seen.end(), cell.character) != seen.end())
            continue;
        seen.push_back(cell.character);
        ++characters;
        const bool sameAsAnother = std::any_of(shapes.begin(), shapes.end(),
                                               [&](const Cell* other) {
                                                   return other->lineHeight == cell.lineHeight &&
                                                          distance(other->rows, cell.rows) < 1.5f;
                                               });
        if (!sameAsAnother)
            shapes.push_back(&cell);
    }
    EXPECT_GE((int)shapes.size(), characters * 9 / 10)
        << characters << " different characters show only " << shapes.size() << " different shapes";

    about->exitModalState(1);
    deliverMessages(50);
    editor.reset();
}
