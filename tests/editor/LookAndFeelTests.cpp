// The controls' look-and-feels, exercised through real framework components painted into images.
#include "BinaryData.h"
#include "editor/LookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Paints the component and everything inside it into an image; with no image given it paints onto
// a fully transparent ARGB image the component's size, and with one given it composites over that
// image's pixels, which the caller shares because juce::Image copies share pixel data.
juce::Image paintComponent(juce::Component& component, juce::Image image = {})
{
    if (!image.isValid())
        image = juce::Image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

bool sameImages(const juce::Image& a, const juce::Image& b)
{
    // Images of different size are unequal before any pixel is read; otherwise every pixel must
    // match exactly, with no tolerance for antialiasing.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// True when every pixel has zero alpha, so a zero-size image also counts as empty.
bool isEmpty(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

// The fader as the editor builds it: 44 x 264, vertical, no text box, range 0 to 1.
struct Fader
{
    // Declared before the slider, so it is destroyed after it.
    CustomLookAndFeel lookAndFeel;
    juce::Slider slider{juce::Slider::LinearVertical, juce::Slider::NoTextBox};

    Fader()
    {
        setupSquareLookAndFeelColours(lookAndFeel);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        // Steps of 0.001, so the cases below land exactly on their values.
        slider.setRange(0.0, 1.0, 0.001);
        slider.setLookAndFeel(&lookAndFeel);
        slider.setBounds(0, 0, 44, 264);
    }
    // Clears the slider's pointer to the look-and-feel before either member is destroyed.
    ~Fader() { slider.setLookAndFeel(nullptr); }
};

// Every offset at which the rendering shows exactly the cap at x 0 and nothing else.
std::vector<int> capOffsetsIn(const juce::Image& rendering)
{
    // The cap image comes from the bundled binary data, as the look-and-feel is expected to draw
    // it.
    const auto cap = juce::ImageCache::getFromMemory(BinaryData::temp10, BinaryData::temp10Size);
    std::vector<int> offsets;
    // Tries every top from cap height minus one rows above the component down to its last row, so
    // a cap partly off either edge can still match. For each top the whole rendering is compared
    // with the cap at (0, top), clipped, on transparent pixels.
    for (int top = -cap.getHeight() + 1; top < rendering.getHeight(); ++top)
    {
        bool matches = true;
        for (int y = 0; y < rendering.getHeight() && matches; ++y)
            for (int x = 0; x < rendering.getWidth() && matches; ++x)
            {
                // Cap rows falling outside the rendering are never compared, which is what lets a
                // top of -1 match.
                const bool onCap = y >= top && y < top + cap.getHeight() && x < cap.getWidth();
                // A default juce::Colour is fully transparent, so any stray drawing outside the
                // cap breaks the match.
                const auto expected = onCap ? cap.getPixelAt(x, y - top) : juce::Colour();
                matches = rendering.getPixelAt(x, y) == expected;
            }
        // No match gives an empty vector and several give more than one entry, and either fails
        // the comparison with a single expected top.
        if (matches)
            offsets.push_back(top);
    }
    return offsets;
}

TEST(FaderLookAndFeel, CapTopFollowsTheValue)
{
    const struct
    {
        double value;
        int capTop;
    } cases[] = {{1.0, -1}, {0.75, 47}, {0.5, 97}, {0.25, 146}, {0.0, 195}};

    Fader fader;
    for (const auto& c : cases)
    {
        // dontSendNotification changes the value without calling listeners; the next paint still
        // reads it.
        fader.slider.setValue(c.value, juce::dontSendNotification);
        EXPECT_EQ(capOffsetsIn(paintComponent(fader.slider)), std::vector<int>{c.capTop}) << c.value;
    }
}

// Exposes the framework's own thumb, which sliders other than the plain vertical fader must get.
struct BaseThumb : juce::LookAndFeel_V3
{
    using juce::LookAndFeel_V2::drawLinearSliderThumb;
};

TEST(FaderLookAndFeel, OtherStylesGetTheBaseThumbAndHorizontalOnesTheValueBar)
{
    const struct
    {
        juce::Slider::SliderStyle style;
        bool horizontal;
    } cases[] = {{juce::Slider::LinearHorizontal, true},
                 {juce::Slider::TwoValueHorizontal, true},
                 {juce::Slider::ThreeValueHorizontal, true},
                 {juce::Slider::TwoValueVertical, false},
                 {juce::Slider::ThreeValueVertical, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.style);
        CustomLookAndFeel lookAndFeel;
        setupSquareLookAndFeelColours(lookAndFeel);
        juce::Slider slider(c.style, juce::Slider::NoTextBox);
        slider.setLookAndFeel(&lookAndFeel);
        // Horizontal cases are 200 by 40 and vertical ones 40 by 200, so the travel runs along the
        // long side.
        const int w = c.horizontal ? 200 : 40, h = c.horizontal ? 40 : 200;
        slider.setBounds(0, 0, w, h);
        slider.setRange(0.0, 1.0);
        slider.setValue(0.5, juce::dontSendNotification);

        // Thumb: identical to the framework's.
        juce::Image ours(juce::Image::ARGB, w, h, true), base(juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g(ours);
            // Both thumbs get the same inset rectangle and positions (thumb at 100, range 60 to
            // 140), so any pixel difference comes from the look-and-feel alone.
            lookAndFeel.drawLinearSliderThumb(g, 9, 9, w - 18, h - 18, 100.0f, 60.0f, 140.0f, c.style,
                                              slider);
        }
        {
            juce::Graphics g(base);
            // The using-declaration in BaseThumb makes this call go straight to LookAndFeel_V2's
            // drawLinearSliderThumb.
            BaseThumb().drawLinearSliderThumb(g, 9, 9, w - 18, h - 18, 100.0f, 60.0f, 140.0f, c.style,
                                              slider);
        }
        // Without this, two empty images would pass the comparison below.
        EXPECT_FALSE(isEmpty(ours));
        EXPECT_TRUE(sameImages(ours, base));

        // Background: a bar through the middle, fill colour up to the thumb, track colour after it.
        juce::Image bar(juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g(bar);
            lookAndFeel.drawLinearSliderBackground(g, 9, 0, w - 18, h, 100.0f, 60.0f, 140.0f, c.style,
                                                   slider);
        }
        if (c.horizontal)
        {
            // Column 20 lies before the thumb position 100, so it is red; column 180 lies past it,
            // so it is black. Red and black are the fill and track colours set by
            // setupSquareLookAndFeelColours. Row 2 lies above the bar and stays transparent.
            EXPECT_EQ(bar.getPixelAt(20, h / 2), juce::Colour(0xffff0000));
            EXPECT_EQ(bar.getPixelAt(180, h / 2), juce::Colour(0xff000000));
            EXPECT_EQ(bar.getPixelAt(20, 2).getAlpha(), 0);
        }
        else
        {
            // Vertical two- and three-value styles get no background drawn at all.
            EXPECT_TRUE(isEmpty(bar));
        }
        slider.setLookAndFeel(nullptr);
    }
}

TEST(FaderLookAndFeel, VerticalFaderDrawsNothingButTheCap)
{
    // The slot belongs to the background: outside the cap the fader stays fully transparent.
    Fader fader;
    fader.slider.setValue(0.5, juce::dontSendNotification);
    const auto rendering = paintComponent(fader.slider);
    for (int y = 0; y < rendering.getHeight(); ++y)
        if (y < 97 || y >= 97 + 68)
        {
            for (int x = 0; x < rendering.getWidth(); ++x)
                ASSERT_EQ(rendering.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
        }
}

TEST(ToggleLookAndFeels, PaintNothingWhateverTheFlags)
{
    // Factories, so each look-and-feel is built fresh for its own button.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<juce::LookAndFeel>()>>> looks = {
        {"ENABLE", [] { return std::make_unique<CustomLookAndFeel_EnableBtn>(); }},
        {"NORMAL", [] { return std::make_unique<CustomLookAndFeel_NormalBtn>(); }},
        {"TYPE-A", [] { return std::make_unique<CustomLookAndFeel_TypeABtn>(); }},
        {"TYPE-N", [] { return std::make_unique<CustomLookAndFeel_TypeNBtn>(); }},
        {"SOLO", [] { return std::make_unique<CustomLookAndFeel_SoloBtn>(); }},
        {"INVERT", [] { return std::make_unique<CustomLookAndFeel_InvertBtn>(); }},
    };

    // A busy pattern beneath, so that any drawing at all would show.
    juce::Image beneath(juce::Image::ARGB, 96, 54, true);
    // Every channel varies with position and alpha stays between 128 and 255. At x 10, y 3 the
    // pixel is 50, 12, 9 with alpha 141, so a drawn pixel of almost any colour differs from it
    // somewhere.
    for (int y = 0; y < beneath.getHeight(); ++y)
        for (int x = 0; x < beneath.getWidth(); ++x)
            beneath.setPixelAt(x, y,
                               juce::Colour((juce::uint8)(x * 5), (juce::uint8)(y * 4), (juce::uint8)(x ^ y),
                                            (juce::uint8)(128 + (x + y) % 128)));

    for (const auto& [name, make] : looks)
    {
        SCOPED_TRACE(name);
        const auto lookAndFeel = make();
        juce::ToggleButton button;
        button.setName(name);
        button.setLookAndFeel(lookAndFeel.get());
        button.setBounds(0, 0, 96, 54);

        // The four low bits of flags give every combination: bit 0 ticked, bit 1 enabled, bit 2
        // highlighted, bit 3 down. Flags 13 means ticked, disabled, highlighted and down.
        for (int flags = 0; flags < 16; ++flags)
        {
            const bool ticked = flags & 1, enabled = flags & 2, highlighted = flags & 4, down = flags & 8;
            button.setToggleState(ticked, juce::dontSendNotification);
            button.setEnabled(enabled);
            // When both are set, down wins over highlighted, as a button can hold only one state.
            button.setState(down ? juce::Button::buttonDown
                                 : (highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal));

            // createCopy gives separate pixels, so beneath stays the reference. The button then
            // paints straight into this copy, and the returned handle is not needed.
            auto image = beneath.createCopy();
            paintComponent(button, image);
            {
                juce::Graphics g(image);
                // drawTickBox is also called directly with the raw flags, since the button's own
                // paint need not reach it for every combination.
                lookAndFeel->drawTickBox(g, button, 4.0f, 4.0f, 40.0f, 40.0f, ticked, enabled, highlighted,
                                         down);
            }
            EXPECT_TRUE(sameImages(image, beneath)) << "flags " << flags;
        }
        button.setLookAndFeel(nullptr);
    }
}

TEST(NoticeLookAndFeel, DrawsTheSameMarkInEveryState)
{
    CustomLookAndFeel_NoticationBtn lookAndFeel;
    juce::ImageButton button;
    button.setLookAndFeel(&lookAndFeel);
    const auto logo = juce::ImageCache::getFromMemory(BinaryData::temp7, BinaryData::temp7Size);
    // All three states get the same logo at full opacity with no overlay colour, so any difference
    // between states could only come from the look-and-feel.
    button.setImages(false, false, true, logo, 1.0f, {}, logo, 1.0f, {}, logo, 1.0f, {});
    button.setBounds(0, 0, 24, 24);

    // clear is fully transparent black and is expected in the corners, outside the disc.
    const juce::Colour red(0xffff0000), white(0xffffffff), clear;
    const struct
    {
        int x, y;
        juce::Colour colour;
    } samples[] = {
        {10, 4, white},  {13, 13, white}, {11, 8, white}, // the bar, rows 4 to 13
        {10, 17, white}, {13, 20, white},                 // the dot, rows 17 to 20
        {11, 15, red},   {11, 2, red},    {11, 22, red},  // between bar and dot, above and below them
        {9, 8, red},     {14, 8, red},    {3, 12, red},   {20, 12, red},
        {0, 0, clear},   {23, 0, clear},  {0, 23, clear}, {23, 23, clear},
    };

    std::vector<juce::Image> renderings;
    for (const auto state : {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
    {
        SCOPED_TRACE((int)state);
        button.setState(state);
        const auto image = paintComponent(button);
        for (const auto& s : samples)
            EXPECT_EQ(image.getPixelAt(s.x, s.y), s.colour) << s.x << ", " << s.y;
        // The disc fills the button: its edge pixels at the middle of each side are nearly solid.
        for (const auto& [x, y] : {std::pair{0, 12}, std::pair{23, 11}, std::pair{12, 0}, std::pair{11, 23}})
            EXPECT_GT(image.getPixelAt(x, y).getAlpha(), 200) << x << ", " << y;
        renderings.push_back(image);
    }
    // All three states must be pixel-identical, not just agree at the sampled points.
    EXPECT_TRUE(sameImages(renderings[0], renderings[1]));
    EXPECT_TRUE(sameImages(renderings[0], renderings[2]));
    button.setLookAndFeel(nullptr);
}

TEST(SquareColours, SetsTheEightColoursAndLeavesTheRest)
{
    CustomLookAndFeel lookAndFeel;
    juce::LookAndFeel_V3 untouched;
    setupSquareLookAndFeelColours(lookAndFeel);

    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        {juce::Slider::rotarySliderFillColourId, 0xffff0000}, {juce::Slider::thumbColourId, 0xfff2f2f2},
        {juce::Slider::textBoxOutlineColourId, 0x00ffffff},   {juce::Slider::trackColourId, 0xff000000},
        {juce::TextButton::buttonColourId, 0xffffffff},       {juce::TextButton::textColourOffId, 0xffff0000},
        {juce::TextButton::buttonOnColourId, 0xffff0000},     {juce::TextButton::textColourOnId, 0xffffffff},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookAndFeel.findColour(c.id).getARGB(), c.argb) << std::hex << c.id;

    // The two slider colours the setup does not touch must still equal a fresh LookAndFeel_V3's.
    for (const int id :
         {(int)juce::Slider::rotarySliderOutlineColourId, (int)juce::Slider::backgroundColourId})
        EXPECT_EQ(lookAndFeel.findColour(id), untouched.findColour(id)) << std::hex << id;
    // This also pins the untouched background colour as fully transparent.
    EXPECT_EQ(lookAndFeel.findColour(juce::Slider::backgroundColourId).getAlpha(), 0);
}

TEST(SquareColours, ReadBackColoursFollowTheirSources)
{
    // buttonOnColourId and textColourOnId copy whatever the look-and-feel holds at the time, so a
    // look-and-feel that already carried other values still ends with red and white.
    juce::LookAndFeel_V3 lookAndFeel;
    // Green and blue are set first, so they would show through if the setup left these two IDs
    // alone.
    lookAndFeel.setColour(juce::TextButton::buttonOnColourId, juce::Colours::green);
    lookAndFeel.setColour(juce::TextButton::textColourOnId, juce::Colours::blue);
    setupSquareLookAndFeelColours(lookAndFeel);
    EXPECT_EQ(lookAndFeel.findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xffff0000));
    EXPECT_EQ(lookAndFeel.findColour(juce::TextButton::textColourOnId), juce::Colour(0xffffffff));
}

} // namespace
