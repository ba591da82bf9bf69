/*
 * Paints a rack unit's panel artwork with JUCE: a 960 x 512 background plus two-state keys, pads,
 * a logo, seven-segment digits, a decimal point and a fader cap, each returned as an image under a
 * short name. Every picture is drawn in fixed panel-pixel coordinates through a Canvas whose
 * graphics context is scaled, so the same code gives 1x or larger images. Shared helpers turn text
 * and shapes into paths and layer shadows, bevels, brushed-metal grain and scuffs on them. Grain,
 * scuffs and screw angles come from a seeded xorshift stream, so the output repeats exactly, and
 * the number of random draws inside each picture fixes where every later scratch and screw lands.
 * Typefaces::load supplies the two fonts, drawAllImages renders the set, and drawContactSheet and
 * drawPanelPreview lay that set out by looking images up by name.
 */
#include "ArtworkGenerator.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace varnock::artwork
{
namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::Point;
using juce::Rectangle;

// drawAllImages mixes this seed with each image's number, giving every picture its own stream.
constexpr std::uint32_t artworkSeed = 0x5EED7A11u;

// xorshift32: tiny, fast and the same everywhere, unlike the C library's rand().
class Rng
{
public:
    // Shifts and xors of zero stay zero, so a zero state would return zero forever; a zero seed is
    // replaced by a fixed non-zero one.
    explicit Rng(std::uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}

    // Three shift-xor steps on the state, returning the new state. The sequence depends only on
    // the seed, which is what makes every run draw the same artwork.
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Takes the top 24 bits, which a float holds exactly, and multiplies by 2^-24, so results step
    // by 2^-24 and the largest is 16777215/16777216.
    float unit() { return (float)(next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    // A linear map of unit(); for example range(6, 70) gives 6 + 64 u.
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Spans [-1, 1); used for zero-centred noise and for signed offsets.
    float bipolar() { return unit() * 2.0f - 1.0f; }

    // Advances the stream as if count numbers had been drawn and thrown away. The scaled texture
    // uses this to keep later draws aligned with the 1x picture.
    void skip(std::size_t count)
    {
        for (; count > 0; --count)
            next();
    }

private:
    // Never zero, by the constructor's check.
    std::uint32_t state;
};

// JUCE 8 builds fonts through FontOptions; older versions take the typeface directly. Both give a
// font of the requested height.
juce::Font makeFont(const juce::Typeface::Ptr& typeface, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(typeface)).withHeight(height);
#else
    return juce::Font(typeface).withHeight(height);
#endif
}

// Lays the text out on one line from x = 0 with its baseline at y = 0 and turns the glyphs into a
// single outline. horizontalScale narrows or widens the letters and tracking adds spacing as a
// fraction of the height. Callers then move the path with centredOn, fittedInto or a translation.
Path textPath(const juce::Typeface::Ptr& typeface, const juce::String& text, float height,
              float horizontalScale = 1.0f, float tracking = 0.0f)
{
    const auto font =
        makeFont(typeface, height).withHorizontalScale(horizontalScale).withExtraKerningFactor(tracking);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    Path path;
    glyphs.createPath(path);
    return path;
}

// Moves the path so that its outline is centred on the given point.
Path centredOn(Path path, Point<float> centre)
{
    // Uses the bounds of the ink, not of the line box, so capitals with no descenders sit centred
    // on their visible shape. Example: bounds centred at (20, -7) moved to (69, 69) are translated
    // by (49, 76).
    const auto bounds = path.getBounds();
    path.applyTransform(juce::AffineTransform::translation(centre - bounds.getCentre()));
    return path;
}

Path fittedInto(Path path, Rectangle<float> area)
{
    // Passing false lets width and height scale separately, so the path fills the area exactly and
    // may be stretched. The bolt's outline of about 17.5 x 30, for instance, becomes 20 x 32.
    path.applyTransform(path.getTransformToScaleToFit(area, false));
    return path;
}

Path roundedRect(Rectangle<float> r, float radius)
{
    Path p;
    p.addRoundedRectangle(r, radius);
    return p;
}

// The ellipse is given by its bounding box, the square of side 2 radius around the centre.
Path circle(Point<float> centre, float radius)
{
    Path p;
    p.addEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return p;
}

// One picture drawn at `scale` image pixels per panel pixel. Everything is drawn in panel
// pixels through the context's transform; the texture and the shadows, which work on image
// pixels, scale their own sizes.
struct Canvas
{
    // Members are initialised in declaration order: scale is set before image uses it for its
    // size, and image exists before g draws into it, so the fields must keep this order. Example:
    // 960 x 512 at scale 1.5 gives a 1440 x 768 image, cleared to transparent.
    Canvas(int width, int height, float scaleToDraw)
        : scale(scaleToDraw), bounds(width, height),
          image(Image::ARGB, juce::roundToInt((float)width * scale), juce::roundToInt((float)height * scale),
                true),
          g(image)
    {
        // The scale is the only transform added here. Drawing code adds its own within saved
        // states, and dropShadow divides this one out for its blur.
        if (scale != 1.0f)
            g.addTransform(juce::AffineTransform::scale(scale));
    }

    // Image pixels per panel pixel.
    float scale;
    Rectangle<int> bounds; // in panel pixels
    // Premultiplied ARGB. The graphics context draws into it, and addMetalTexture edits its pixels
    // directly.
    Image image;
    Graphics g;
};

// A blur is measured in image pixels, so a scaled picture blurs its shadow by as many more.
void dropShadow(Graphics& g, const Path& path, Colour colour, int radius, Point<int> offset)
{
    // Reads how many image pixels one unit of the current transform covers. At 1 the shadow is
    // drawn directly with the given sizes.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale == 1.0f)
    {
        juce::DropShadow(colour, radius, offset).drawForPath(g, path);
        return;
    }
    // The transform is divided out for this call only and the path scaled up to image pixels, with
    // radius and offset scaled the same way, so the blur stays as wide in panel pixels. At scale
    // 2, radius 6 and offset (0, 3) become radius 12 and offset (0, 6). The saved state restores
    // the transform on return.
    Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::scale(1.0f / scale));
    Path scaled(path);
    scaled.applyTransform(juce::AffineTransform::scale(scale));
    juce::DropShadow(colour, juce::roundToInt((float)radius * scale), (offset.toFloat() * scale).roundToInt())
        .drawForPath(g, scaled);
}

// A shadow cast inside the shape by its own edge, as in a recess.
void innerShadow(Graphics& g, const Path& shape, Colour colour, int radius, Point<int> offset)
{
    // Clipping to the shape first keeps everything drawn below inside it.
    Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(shape);
    Path outside;
    // A large rectangle with the shape cut out of it. Its shadow falls inward across the shape's
    // edge, offset as given. The margin of 3 radius + 4 (28 for radius 8) keeps the rectangle's
    // outer edge far enough out that its own blur cannot reach back into the shape.
    outside.addRectangle(shape.getBounds().expanded((float)radius * 3.0f + 4.0f));
    outside.addPath(shape);
    // With even-odd filling the shape's area counts as a hole. Under non-zero winding the shape
    // could count as filled, and its whole interior would be shadowed.
    outside.setUsingNonZeroWinding(false);
    dropShadow(g, outside, colour, radius, offset);
}

// Light upper edge and dark lower edge just inside the outline: makes a shape read as raised.
void bevel(Graphics& g, const Path& shape, float width, float lightAlpha, float darkAlpha, bool raised = true)
{
    // The clip keeps only the inner half of the stroke, so the visible band is width wide even
    // though the stroke is twice that.
    const auto b = shape.getBounds();
    Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(shape);
    auto top = juce::Colours::white.withAlpha(lightAlpha);
    auto bottom = juce::Colours::black.withAlpha(darkAlpha);
    // A sunken shape gets dark at the top and light at the bottom, so it reads as recessed.
    if (!raised)
        std::swap(top, bottom);
    // The gradient runs from the top-left corner to a point a quarter of the way along the bottom
    // edge and passes through transparent at its middle, so only the upper and lower edges are
    // tinted. The slant carries the light further down the left side than the right.
    ColourGradient grad(top, b.getX(), b.getY(), bottom, b.getX() + b.getWidth() * 0.25f, b.getBottom(),
                        false);
    grad.addColour(0.5, juce::Colours::transparentBlack);
    g.setGradientFill(grad);
    g.strokePath(shape, juce::PathStrokeType(width * 2.0f));
}

// Each pass lays another unoffset shadow of the shape in the colour, so two passes roughly double
// its strength, and zero passes draw nothing. The shape itself is not filled; callers paint it
// afterwards.
void glow(Graphics& g, const Path& shape, Colour colour, int radius, int passes = 1)
{
    for (int i = 0; i < passes; ++i)
        dropShadow(g, shape, colour, radius, {});
}

// Brushed-metal streaks along x plus fine grain, added to the pixels of the area. Works on
// premultiplied pixels, scaling the change by each pixel's alpha. The area is in image pixels.
void addMetalTexture(Image& image, Rectangle<int> area, Rng& rng, float grain, float streaks,
                     int streakLength)
{
    // Works in image pixels, row by row. Streaks come from a moving average of white noise along
    // x, grain from one more random value per pixel.
    const int w = area.getWidth();
    // white holds one row of noise with streakLength spare samples at each end, so the window of 2
    // streakLength samples has input for every x from 0 to w - 1.
    std::vector<float> white((size_t)w + (size_t)streakLength * 2), streak((size_t)w);
    Image::BitmapData data(image, Image::BitmapData::readWrite);

    // Each row reads the stream w + 2 streakLength times for noise, once for the row tone and w
    // times for grain. The scaled overload skips exactly that many numbers, so the count per row
    // must stay as it is.
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (auto& v : white)
            v = rng.bipolar();
        // One offset for the whole row, so neighbouring rows differ in brightness and the texture
        // reads as horizontal streaks.
        const float rowTone = rng.bipolar() * 0.35f;
        float sum = 0.0f;
        // Primes the window with samples 0 to 2 streakLength - 1. Each step adds the next sample
        // and drops the oldest, so at x the sum covers samples x + 1 to x + 2 streakLength.
        for (int i = 0; i < streakLength * 2; ++i)
            sum += white[(size_t)i];
        for (int x = 0; x < w; ++x)
        {
            sum += white[(size_t)(x + streakLength * 2)] - white[(size_t)x];
            // Dividing by the square root of the window size keeps the streak's spread close to
            // that of a single sample at any length. Length 40, for example, gives a window of 80
            // and a divisor of about 8.94.
            streak[(size_t)x] = sum / std::sqrt((float)streakLength * 2.0f) + rowTone;
        }
        for (int x = 0; x < w; ++x)
        {
            // streaks and grain are fractions of full scale; grain 0.02 moves a channel by up to
            // about 5 of 255. The grain number is drawn before the alpha test, so transparent
            // pixels use one as well and the count per row stays fixed.
            const float delta = (streak[(size_t)x] * streaks + rng.bipolar() * grain) * 255.0f;
            auto* pixel = data.getPixelPointer(area.getX() + x, y);
            const int bytes = data.pixelStride;
            // Only pixels four bytes wide are edited.
            if (bytes == 4)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*>(pixel);
                const int a = p->getAlpha();
                // Fully transparent pixels are left alone, so the texture adds no colour outside
                // the drawn shapes.
                if (a == 0)
                    continue;
                // Premultiplied channels never exceed alpha, so the change is scaled by alpha and
                // each channel is clamped to [0, a]. At a = 128, a delta of 4 becomes 2.
                const float d = delta * (float)a / 255.0f;
                auto adjust = [a, d](int c)
                { return (juce::uint8)juce::jlimit(0, a, juce::roundToInt((float)c + d)); };
                p->setARGB((juce::uint8)a, adjust(p->getRed()), adjust(p->getGreen()), adjust(p->getBlue()));
            }
        }
    }
}

// The texture of a panel-pixel area at the canvas's scale. A scaled picture draws its own grain
// from a copy of the stream and then takes from the stream as many numbers as the picture at 1x,
// so everything random drawn after it (scuffs, screws) lands where it does at 1x.
void addMetalTexture(Canvas& canvas, Rectangle<int> area, Rng& rng, float grain, float streaks,
                     int streakLength = 24)
{
    // Clipping to the canvas first makes the skip count match what the 1x call would have read for
    // the same area.
    area = area.getIntersection(canvas.bounds);
    if (area.isEmpty())
        return;
    if (canvas.scale == 1.0f)
    {
        addMetalTexture(canvas.image, area, rng, grain, streaks, streakLength);
        return;
    }
    // The grain uses a copy of the stream, so the caller's stream moves on by the skip alone.
    auto grainStream = rng;
    const auto w = (std::size_t)area.getWidth();
    // Matches the 1x reads per row: w noise samples, 2 streakLength spare samples, one row tone
    // and w grain values. An 80 x 75 area with length 12 skips 75 x (80 + 24 + 1 + 80) = 13875
    // numbers.
    rng.skip((std::size_t)area.getHeight() * (w + (std::size_t)streakLength * 2 + 1 + w));
    // Mapped to image pixels and clipped to the image, so rounding at the edges cannot reach
    // outside it.
    const auto imageArea =
        (area.toFloat() * canvas.scale).toNearestInt().getIntersection(canvas.image.getBounds());
    // The streak length is scaled too, so streaks keep their length in panel pixels. The grain is
    // finer because every image pixel gets its own value.
    addMetalTexture(canvas.image, imageArea, grainStream, grain, streaks,
                    juce::roundToInt((float)streakLength * canvas.scale));
}

// Fine random scratches and a few smudges: the wear of a panel that has been in a rack for years.
void addScuffs(Graphics& g, Rectangle<float> area, Rng& rng, int count, float strength = 1.0f)
{
    // Each scratch takes nine numbers from the stream and each smudge four. Changing either count
    // moves every later scratch and everything drawn afterwards from the same stream.
    for (int i = 0; i < count; ++i)
    {
        const Point<float> start(rng.range(area.getX(), area.getRight()),
                                 rng.range(area.getY(), area.getBottom()));
        // Angles lie within half a radian of horizontal. About one scratch in five is turned a
        // quarter turn and runs nearly vertical.
        const float angle =
            rng.bipolar() * 0.5f + (rng.unit() < 0.2f ? juce::MathConstants<float>::halfPi : 0.0f);
        const float length = rng.range(6.0f, 70.0f);
        const Point<float> dir(std::cos(angle), std::sin(angle));
        const auto end = start + dir * length;
        // The midpoint is pushed along the normal by up to 15% of the length, which bows the
        // scratch into a quadratic curve. A 40-long scratch bows by up to 6.
        const auto bend = (start + end) * 0.5f + Point<float>(-dir.y, dir.x) * rng.bipolar() * length * 0.15f;
        Path scratch;
        scratch.startNewSubPath(start);
        scratch.quadraticTo(bend, end);
        const bool light = rng.unit() < 0.6f;
        // Light scratches (about 60%) are fainter than dark ones. strength scales both, as in the
        // final pass over the whole panel at 0.6.
        const float alpha = (light ? rng.range(0.025f, 0.07f) : rng.range(0.05f, 0.12f)) * strength;
        g.setColour((light ? juce::Colours::white : juce::Colours::black).withAlpha(alpha));
        g.strokePath(scratch, juce::PathStrokeType(rng.range(0.5f, 1.3f), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }
    // One smudge per twelve scratches, rounded down: 420 scratches give 35 smudges, 140 give 11.
    for (int i = 0; i < count / 12; ++i)
    {
        const Point<float> c(rng.range(area.getX(), area.getRight()),
                             rng.range(area.getY(), area.getBottom()));
        const float r = rng.range(8.0f, 40.0f);
        const bool light = rng.unit() < 0.5f;
        const auto colour = light ? juce::Colours::white : juce::Colours::black;
        // A radial gradient that reaches full transparency at radius r, so the filled circle has
        // no visible edge.
        g.setGradientFill(ColourGradient(colour.withAlpha(0.035f * strength), c, colour.withAlpha(0.0f),
                                         c.translated(r, 0.0f), true));
        g.fillEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    }
}

void drawScrew(Graphics& g, Point<float> c, float r, Rng& rng)
{
    // Takes exactly one random number, for the angle of the cross. Shadow, head, rim, cross and
    // glint are drawn in that order, each over the last.
    const auto head = circle(c, r);
    // The shadow is cast by a disc 0.8 wider than the head, so it shows as a dark ring around it.
    dropShadow(g, circle(c, r + 0.8f), juce::Colours::black.withAlpha(0.8f), 3, {0, 1});
    g.setGradientFill(ColourGradient(Colour(0xffc9c9c4), c.x - r, c.y - r, Colour(0xff474745), c.x + r * 0.7f,
                                     c.y + r, false));
    g.fillPath(head);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(head, juce::PathStrokeType(0.9f));

    // Phillips cross at a random turn, as screws never line up.
    const float angle = rng.range(0.0f, juce::MathConstants<float>::pi);
    // The cross is built around the origin, rotated, then moved to c; built at c, it would rotate
    // about the panel origin instead.
    Path cross;
    cross.addRoundedRectangle(-r * 0.62f, -r * 0.14f, r * 1.24f, r * 0.28f, r * 0.1f);
    cross.addRoundedRectangle(-r * 0.14f, -r * 0.62f, r * 0.28f, r * 1.24f, r * 0.1f);
    cross.applyTransform(juce::AffineTransform::rotation(angle).translated(c));
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    // A faint light copy shifted down and right, with the dark cross over it, leaves a lit lower
    // edge, so the slots read as cut into the head.
    g.fillPath(cross, juce::AffineTransform::translation(0.5f, 0.7f));
    g.setColour(Colour(0xff161616));
    g.fillPath(cross);
    // A radial glint in the upper left of the head, clipped to a small ellipse there.
    g.setGradientFill(ColourGradient(juce::Colours::white.withAlpha(0.55f), c.x - r * 0.45f, c.y - r * 0.55f,
                                     juce::Colours::white.withAlpha(0.0f), c.x, c.y, true));
    g.fillEllipse(c.x - r * 0.9f, c.y - r * 0.95f, r * 1.0f, r * 0.9f);
}

// Silk-screened lettering: light paint with a faint shadow that lifts it off the metal.
void paintLettering(Graphics& g, const Path& text, Colour colour)
{
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillPath(text, juce::AffineTransform::translation(0.0f, 1.0f));
    g.setColour(colour);
    g.fillPath(text);
}

// A raised metal plate screwed onto the rack.
void drawPlate(Canvas& canvas, Rectangle<float> r, Rng& rng, Colour top, Colour bottom)
{
    // Shadow, fill, then texture and scuffs clipped to the plate, then bevel and outline on top so
    // the grain does not cover them. The plate takes random numbers for its texture, then for 140
    // scratches and 11 smudges.
    auto& g = canvas.g;
    const auto plate = roundedRect(r, 7.0f);
    dropShadow(g, plate, juce::Colours::black.withAlpha(0.75f), 12, {0, 5});
    g.setGradientFill(ColourGradient(top, r.getX(), r.getY(), bottom, r.getX() + r.getWidth() * 0.3f,
                                     r.getBottom(), false));
    g.fillPath(plate);
    {
        // The saved state ends the plate clip before the bevel, which sets its own.
        Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(plate);
        addMetalTexture(canvas, r.toNearestInt(), rng, 0.018f, 0.012f, 30);
        addScuffs(g, r, rng, 140);
    }
    bevel(g, plate, 1.6f, 0.22f, 0.5f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.strokePath(plate, juce::PathStrokeType(1.0f));
}

// A round black recess for a pad, with a turned metal bezel.
void drawWell(Graphics& g, Rectangle<float> pad, bool leftColumn)
{
    // pad is square: half its width is the hole radius, and the bezel ring adds 4.5 around it.
    const auto c = pad.getCentre();
    const float r = pad.getWidth() * 0.5f;
    const auto bezel = circle(c, r + 4.5f);
    dropShadow(g, bezel, juce::Colours::black.withAlpha(0.7f), 6, {0, 3});
    g.setGradientFill(ColourGradient(Colour(0xff8c8c89), c.x - r, c.y - r, Colour(0xff1e1e1f), c.x + r * 0.6f,
                                     c.y + r, false));
    g.fillPath(bezel);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.strokePath(bezel, juce::PathStrokeType(0.8f));

    const auto hole = circle(c, r);
    g.setColour(Colour(0xff070707));
    g.fillPath(hole);
    // A shadow shifted down darkens the top of the hole, as if the upper rim overhangs it.
    innerShadow(g, hole, juce::Colours::black, 8, {0, 4});
    // The gradient runs from clear at the top to faint white at the bottom, so the thin inner ring
    // catches light only on its lower half.
    g.setGradientFill(ColourGradient(juce::Colours::white.withAlpha(0.0f), c.x, c.y - r,
                                     juce::Colours::white.withAlpha(0.06f), c.x, c.y + r, false));
    g.strokePath(circle(c, r - 0.8f), juce::PathStrokeType(1.5f));

    // Two light ticks just outside the rim, on the diagonal that points away from the divider.
    const float diagonal =
        leftColumn ? -0.75f * juce::MathConstants<float>::pi : -0.25f * juce::MathConstants<float>::pi;
    // The two angles are opposite ends of one diagonal. With y pointing down, -0.75 pi points up
    // and left, so a well in the left column gets ticks at upper left and lower right, and the
    // other wells at upper right and lower left. Each tick runs from 9 to 17 outside the rim.
    for (const float angle : {diagonal, diagonal + juce::MathConstants<float>::pi})
    {
        const Point<float> dir(std::cos(angle), std::sin(angle));
        Path tick;
        tick.startNewSubPath(c + dir * (r + 9.0f));
        tick.lineTo(c + dir * (r + 17.0f));
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        // A dark copy one pixel lower, drawn first, is the tick's shadow.
        g.strokePath(tick,
                     juce::PathStrokeType(2.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded),
                     juce::AffineTransform::translation(0.0f, 1.0f));
        g.setColour(Colour(0xffc4c4be));
        g.strokePath(
            tick, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
}

// Labels on the fader plate: condensed capitals with a thin cut through them, like sprayed
// through a stencil.
void drawStencilLabel(Graphics& g, const Typefaces& faces, const juce::String& text, Point<float> centre)
{
    // The label is centred on its ink, 17 high with wide tracking.
    const auto path = centredOn(textPath(faces.condensedBold, text, 17.0f, 1.0f, 0.12f), centre);
    const auto b = path.getBounds();
    Graphics::ScopedSaveState saved(g);
    // Removes from the clip a one-pixel row at the text's vertical centre, two pixels wider than
    // the text at each end, so both the lettering and its shadow show the cut.
    g.excludeClipRegion({(int)b.getX() - 2, (int)std::floor(b.getCentreY()), (int)b.getWidth() + 4, 1});
    paintLettering(g, path, Colour(0xffd6d4cc));
}

// The maker's mark: a diamond holding three bars of falling length (a level meter seen side
// on), with the name beside it.
void drawMakerLogo(Graphics& g, const Typefaces& faces, Rectangle<float> area)
{
    // Every size follows the area's height: the mark fills a square of that size at the left, and
    // the name fills the rest of the width.
    const float size = area.getHeight();
    const auto mc = Point<float>(area.getX() + size * 0.5f, area.getCentreY());
    Path diamond;
    // A square 0.66 size wide, turned 45 degrees about its centre, becomes the diamond; at size 30
    // the square is 19.8 wide.
    diamond.addRoundedRectangle(-size * 0.33f, -size * 0.33f, size * 0.66f, size * 0.66f, 2.0f);
    diamond.applyTransform(
        juce::AffineTransform::rotation(juce::MathConstants<float>::pi * 0.25f).translated(mc));
    const auto ink = Colour(0xffd8d6cf);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(diamond, juce::PathStrokeType(2.2f), juce::AffineTransform::translation(0.0f, 1.0f));
    g.setColour(ink);
    g.strokePath(diamond, juce::PathStrokeType(2.2f));
    Path bars;
    for (int i = 0; i < 3; ++i)
    {
        // Widths of 0.42, 0.32 and 0.22 of size, each bar 0.15 size below the last: 12.6, 9.6 and
        // 6.6 at size 30.
        const float w = size * (0.42f - 0.1f * (float)i);
        bars.addRoundedRectangle(mc.x - size * 0.21f, mc.y - size * 0.19f + (float)i * size * 0.15f, w,
                                 size * 0.09f, 1.0f);
    }
    paintLettering(g, bars, Colour(0xffff9c28));

    const auto nameArea = area.withTrimmedLeft(size + 2.0f);
    // The name is stretched to the trimmed width and 12 high, whatever its natural proportions.
    const auto name = fittedInto(textPath(faces.condensedBold, "BRELT-AUDIO", 20.0f, 1.0f, 0.02f),
                                 nameArea.withSizeKeepingCentre(nameArea.getWidth(), 12.0f));
    paintLettering(g, name, ink);
    g.setColour(ink.withAlpha(0.5f));
    // A thin rule 8.5 below the name's centre, at half the ink's strength.
    g.fillRect(nameArea.getX(), nameArea.getCentreY() + 8.5f, nameArea.getWidth(), 1.0f);
}

// Copies pixel by pixel into an RGB image with alpha forced to full, so it suits pictures that
// cover every pixel. The background and both key strips fill themselves before drawing; pads,
// logo, digits, point and cap stay ARGB and keep their transparency.
Image toOpaqueRgb(const Image& argb)
{
    Image rgb(Image::RGB, argb.getWidth(), argb.getHeight(), false);
    for (int y = 0; y < argb.getHeight(); ++y)
        for (int x = 0; x < argb.getWidth(); ++x)
            rgb.setPixelAt(x, y, argb.getPixelAt(x, y).withAlpha(1.0f));
    return rgb;
}

//==============================================================================
Image drawBackground(const Typefaces& faces, Rng& rng, float scale)
{
    // Everything is laid out in 960 x 512 panel pixels. Random numbers are read in drawing order:
    // rack texture and scuffs, bar, frame, screw, left plate and screws, badges, right plate and
    // screws, final scuffs. Adding or moving a random draw shifts every element after it.
    Canvas canvas(960, 512, scale);
    auto& g = canvas.g;

    // Bare rack metal everywhere, a little lighter at the top where the light falls.
    g.setGradientFill(
        ColourGradient(Colour(0xff34353a), 0.0f, 0.0f, Colour(0xff232427), 0.0f, 512.0f, false));
    // fillAll covers the whole canvas, so every pixel is opaque before any texture is added.
    g.fillAll();
    addMetalTexture(canvas, canvas.bounds, rng, 0.02f, 0.016f, 40);
    addScuffs(g, canvas.bounds.toFloat(), rng, 420);

    // Top strip and the seam under it.
    g.setGradientFill(ColourGradient(Colour(0x18ffffff), 0.0f, 0.0f, Colour(0x00ffffff), 0.0f, 40.0f, false));
    // Light fades from the top edge over 40 pixels, with a brighter line on the very first row.
    g.fillRect(0, 0, 960, 40);
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillRect(0, 0, 960, 1);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // The seam: a dark two-pixel groove with a light line under it, so the upper strip reads as a
    // separate piece.
    g.fillRect(0, 88, 960, 2);
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRect(0, 90, 960, 1);

    // Raised bar holding the ENABLE key.
    const auto bar = roundedRect({8.0f, 7.0f, 80.0f, 75.0f}, 5.0f);
    // The bar's shadow, fill, texture and bevel follow the same order as drawPlate. The black well
    // inside it is bevelled as sunken.
    dropShadow(g, bar, juce::Colours::black.withAlpha(0.7f), 7, {0, 3});
    g.setGradientFill(ColourGradient(Colour(0xff47484c), 8.0f, 7.0f, Colour(0xff2c2d30), 8.0f, 82.0f, false));
    g.fillPath(bar);
    addMetalTexture(canvas, {8, 7, 80, 75}, rng, 0.015f, 0.01f, 12);
    bevel(g, bar, 1.5f, 0.25f, 0.5f);
    const auto enableWell = roundedRect({18.5f, 14.5f, 59.0f, 59.0f}, 4.0f);
    g.setColour(Colour(0xff050505));
    g.fillPath(enableWell);
    bevel(g, enableWell, 1.2f, 0.18f, 0.6f, false);

    // The green-framed window of the mode keys, with its three black cells.
    const auto frame = roundedRect({131.0f, 8.0f, 350.0f, 71.0f}, 5.0f);
    // Three cells with different widths sit inside the frame; each gets an inner shadow and a
    // faint light line on its bottom edge.
    dropShadow(g, frame, juce::Colours::black.withAlpha(0.7f), 6, {0, 3});
    g.setGradientFill(
        ColourGradient(Colour(0xff3b5b43), 131.0f, 8.0f, Colour(0xff1b3021), 200.0f, 79.0f, false));
    g.fillPath(frame);
    addMetalTexture(canvas, {131, 8, 350, 71}, rng, 0.02f, 0.015f, 16);
    bevel(g, frame, 1.5f, 0.3f, 0.55f);
    for (const auto cell :
         {Rectangle<float>(139.0f, 16.0f, 108.0f, 56.0f), Rectangle<float>(255.0f, 16.0f, 105.0f, 56.0f),
          Rectangle<float>(364.0f, 16.0f, 109.0f, 56.0f)})
    {
        const auto hole = roundedRect(cell, 2.5f);
        g.setColour(Colour(0xff060606));
        g.fillPath(hole);
        innerShadow(g, hole, juce::Colours::black, 4, {0, 2});
        g.setColour(juce::Colours::white.withAlpha(0.1f));
        // drawHorizontalLine takes an integer y, so the line lands on the whole pixel row of the
        // cell's bottom edge.
        g.drawHorizontalLine((int)cell.getBottom(), cell.getX() + 2.0f, cell.getRight() - 2.0f);
    }
    drawScrew(g, {513.0f, 43.0f}, 7.0f, rng);

    // Vents under the logo.
    for (int i = 0; i < 6; ++i)
    {
        // Six vents 47 apart from x 648. The light line at y 79 lies just below each vent, 2
        // pixels in from each end.
        const auto vent = roundedRect({648.0f + (float)i * 47.0f, 73.5f, 34.0f, 5.0f}, 2.5f);
        g.setColour(Colour(0xff0b0b0c));
        g.fillPath(vent);
        innerShadow(g, vent, juce::Colours::black, 2, {0, 1});
        g.setColour(juce::Colours::white.withAlpha(0.12f));
        g.drawHorizontalLine(79, 650.0f + (float)i * 47.0f, 680.0f + (float)i * 47.0f);
    }

    // Left plate: the pads, badges and the maker's logo.
    drawPlate(canvas, {50.0f, 95.0f, 566.0f, 406.0f}, rng, Colour(0xff3e3f43), Colour(0xff2b2c2f));
    // Four screws, one inside each corner of the left plate, 14 from its edges.
    for (const auto p : {Point<float>(64.0f, 109.0f), Point<float>(602.0f, 109.0f),
                         Point<float>(64.0f, 487.0f), Point<float>(602.0f, 487.0f)})
        drawScrew(g, p, 6.0f, rng);

    // Two light badges. The letter gets a light copy one pixel lower under a dark face, so it
    // reads as engraved.
    for (const auto& [letter, area] :
         {std::pair<const char*, Rectangle<float>>{"L", {176.0f, 108.0f, 58.0f, 48.0f}},
          std::pair<const char*, Rectangle<float>>{"R", {425.0f, 108.0f, 58.0f, 48.0f}}})
    {
        const auto badge = roundedRect(area, 3.0f);
        dropShadow(g, badge, juce::Colours::black.withAlpha(0.7f), 4, {0, 2});
        g.setGradientFill(ColourGradient(Colour(0xffd4d4cf), area.getX(), area.getY(), Colour(0xffa4a49f),
                                         area.getX(), area.getBottom(), false));
        g.fillPath(badge);
        addMetalTexture(canvas, area.toNearestInt(), rng, 0.012f, 0.012f, 10);
        bevel(g, badge, 1.2f, 0.5f, 0.35f);
        const auto glyph = centredOn(textPath(faces.condensedBold, letter, 40.0f), area.getCentre());
        g.setColour(juce::Colours::white.withAlpha(0.45f));
        g.fillPath(glyph, juce::AffineTransform::translation(0.0f, 1.0f));
        g.setColour(Colour(0xff18181a));
        g.fillPath(glyph);
    }
    drawMakerLogo(g, faces, {274.0f, 117.0f, 113.0f, 30.0f});

    // Divider between the two channels.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // A dark line at x 331 beside the light strip at 328 to 330 makes the divider read as a raised
    // rib.
    g.fillRect(331, 158, 1, 284);
    // The strip is clear at both ends and fully opaque from 12% to 88% of its length, that is from
    // about y 191 to 407.
    g.setGradientFill(
        []
        {
            ColourGradient grad(Colour(0x00b8b8b2), 0.0f, 157.0f, Colour(0x00b8b8b2), 0.0f, 441.0f, false);
            grad.addColour(0.12, Colour(0xffb8b8b2));
            grad.addColour(0.88, Colour(0xffb8b8b2));
            return grad;
        }());
    g.fillRect(328, 157, 3, 284);

    // x < 300 picks the left column: 137 gives true and 386 false.
    for (const auto& [x, y] :
         {std::pair{137, 176}, std::pair{386, 176}, std::pair{137, 340}, std::pair{386, 340}})
        drawWell(g, Rectangle<int>(x, y, 138, 138).toFloat(), x < 300);

    // Right plate: the faders and readouts.
    drawPlate(canvas, {630.0f, 95.0f, 296.0f, 410.0f}, rng, Colour(0xff3e3f43), Colour(0xff2b2c2f));
    // Six screws: the four corners plus two on the vertical midline at x 776, one at the top and
    // one at the bottom.
    for (const auto p :
         {Point<float>(644.0f, 109.0f), Point<float>(912.0f, 109.0f), Point<float>(644.0f, 491.0f),
          Point<float>(912.0f, 491.0f), Point<float>(776.0f, 109.0f), Point<float>(776.0f, 491.0f)})
        drawScrew(g, p, 6.0f, rng);

    struct Slot
    {
        Rectangle<float> frame, groove;
    };
    // Each slot pairs the frame around a fader with the narrow groove the cap runs in.
    const std::array<Slot, 2> slots{Slot{{689.0f, 137.0f, 48.0f, 274.0f}, {708.0f, 154.0f, 9.0f, 237.0f}},
                                    Slot{{814.0f, 137.0f, 50.0f, 274.0f}, {835.0f, 154.0f, 9.0f, 237.0f}}};
    for (const auto& slot : slots)
    {
        const auto frameShape = roundedRect(slot.frame, 10.0f);
        g.setColour(Colour(0xff1a1b1d));
        g.fillPath(frameShape);
        innerShadow(g, frameShape, juce::Colours::black, 6, {0, 3});
        bevel(g, frameShape, 1.2f, 0.12f, 0.5f, false);
        g.setColour(juce::Colours::white.withAlpha(0.1f));
        g.strokePath(roundedRect(slot.frame.expanded(1.0f), 11.0f), juce::PathStrokeType(1.0f));

        // Scale ticks where the cap's centre line travels, longer at the ends and the middle.
        for (int i = 0; i <= 10; ++i)
        {
            // Ticks from y 175.5 in steps of 19.6, ending at 371.5 for i = 10. i = 0, 5 and 10
            // give the long, brighter ticks, the middle one at 273.5.
            const float y = 175.5f + (float)i * 19.6f;
            const float length = (i % 5 == 0) ? 9.0f : 5.0f;
            g.setColour(Colour(0xffb4b2aa).withAlpha(i % 5 == 0 ? 0.9f : 0.6f));
            g.fillRect(slot.frame.getX() - 4.0f - length, y - 0.6f, length, 1.2f);
            g.fillRect(slot.frame.getRight() + 4.0f, y - 0.6f, length, 1.2f);
        }

        // Centre mark across the slot, broken by the groove.
        g.setColour(Colour(0xffc8c6be));
        // Dashes 4 wide every 6 from 5 left of the frame to 5 right of it. A dash is kept only if
        // it clears the groove by a pixel on either side; for the first slot (groove x 708 to 717)
        // that means x < 703 or x > 718.
        for (float x = slot.frame.getX() - 5.0f; x < slot.frame.getRight() + 5.0f; x += 6.0f)
            if (x + 4.0f < slot.groove.getX() - 1.0f || x > slot.groove.getRight() + 1.0f)
                g.fillRect(x, 269.0f, 4.0f, 2.0f);

        const auto groove = roundedRect(slot.groove, 4.5f);
        g.setColour(juce::Colours::black);
        g.fillPath(groove);
        innerShadow(g, groove, juce::Colours::black, 3, {1, 2});
        g.setColour(juce::Colours::white.withAlpha(0.09f));
        g.strokePath(roundedRect(slot.groove.expanded(0.8f), 5.0f), juce::PathStrokeType(0.8f));
    }

    drawStencilLabel(g, faces, "SIDE", {712.5f, 123.0f});
    drawStencilLabel(g, faces, "MID", {712.5f, 427.0f});
    drawStencilLabel(g, faces, "OUTPUT", {839.0f, 427.0f});

    // Readout windows: smoked glass over a warm glow.
    for (const auto window :
         {Rectangle<float>(678.0f, 452.0f, 75.0f, 42.0f), Rectangle<float>(798.0f, 452.0f, 83.0f, 42.0f)})
    {
        // Each window: near-black glass, a faint warm radial glow from the centre out to 55% of
        // its width, then an inner shadow, a sunken bevel and a dark outline.
        const auto glass = roundedRect(window, 3.0f);
        g.setColour(Colour(0xff0a0909));
        g.fillPath(glass);
        g.setGradientFill(ColourGradient(Colour(0x16ff8a1c), window.getCentre(), Colour(0x00ff8a1c),
                                         window.getCentre().translated(window.getWidth() * 0.55f, 0.0f),
                                         true));
        g.fillPath(glass);
        innerShadow(g, glass, juce::Colours::black, 5, {0, 2});
        bevel(g, glass, 1.2f, 0.14f, 0.6f, false);
        g.setColour(juce::Colours::black.withAlpha(0.8f));
        g.strokePath(glass, juce::PathStrokeType(1.0f));
    }

    // Rack hardware on the far left: grille and a cable with its connector.
    {
        // A sunken grille with 23 rows of holes, 6.2 apart.
        const auto grille = roundedRect({7.0f, 104.0f, 34.0f, 150.0f}, 4.0f);
        g.setColour(Colour(0xff1e1f21));
        g.fillPath(grille);
        bevel(g, grille, 1.2f, 0.12f, 0.5f, false);
        for (int row = 0; row < 23; ++row)
            for (int col = 0; col < 4; ++col)
            {
                // Odd rows shift right by 3.5. A hole whose centre would pass x 36 is dropped, so
                // odd rows keep three holes and even rows four.
                const float x = 13.5f + (float)col * 7.0f + ((row % 2) ? 3.5f : 0.0f);
                if (x > 36.0f)
                    continue;
                const float y = 111.0f + (float)row * 6.2f;
                // The light ellipse sits 0.4 lower than the black hole drawn over it, leaving a
                // light crescent along each hole's lower edge.
                g.setColour(juce::Colours::white.withAlpha(0.12f));
                g.fillEllipse(x - 1.9f, y - 1.5f, 3.8f, 3.8f);
                g.setColour(juce::Colours::black);
                g.fillEllipse(x - 1.9f, y - 1.9f, 3.8f, 3.8f);
            }

        Path cable;
        cable.startNewSubPath(24.0f, 318.0f);
        cable.cubicTo(24.0f, 380.0f, 30.0f, 420.0f, 22.0f, 520.0f);
        // dropShadow fills its path, so the cable's centre line is first stroked into an outline
        // of its 11-wide body.
        dropShadow(g,
                   [&]
                   {
                       Path outline;
                       juce::PathStrokeType(11.0f).createStrokedPath(outline, cable);
                       return outline;
                   }(),
                   juce::Colours::black.withAlpha(0.8f), 6, {3, 3});
        g.setColour(Colour(0xff111112));
        g.strokePath(cable, juce::PathStrokeType(11.0f));
        g.setColour(juce::Colours::white.withAlpha(0.18f));
        // A thin highlight 2.5 left of the centre line suggests light falling on a round cable.
        g.strokePath(cable, juce::PathStrokeType(2.0f), juce::AffineTransform::translation(-2.5f, 0.0f));

        const auto body = roundedRect({13.0f, 270.0f, 22.0f, 50.0f}, 3.0f);
        dropShadow(g, body, juce::Colours::black.withAlpha(0.8f), 5, {2, 3});
        // The chrome gradient runs across the 22-wide connector body, with a bright band a third
        // of the way across.
        ColourGradient chrome(Colour(0xff5a5b5e), 13.0f, 0.0f, Colour(0xff3a3b3d), 35.0f, 0.0f, false);
        chrome.addColour(0.35, Colour(0xffd8d9db));
        chrome.addColour(0.6, Colour(0xff8a8b8e));
        g.setGradientFill(chrome);
        g.fillPath(body);
        for (int i = 0; i < 6; ++i)
        {
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.fillRect(13.0f, 276.0f + (float)i * 3.0f, 22.0f, 1.0f);
        }
        g.setColour(Colour(0xff202022));
        g.fillRoundedRectangle(16.0f, 262.0f, 16.0f, 10.0f, 2.0f);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.strokePath(body, juce::PathStrokeType(1.0f));
    }

    // Rack hardware on the far right: mounting slots and two knurled knobs.
    for (const float y : {118.0f, 450.0f})
    {
        // Two sunken mounting slots, near the top and bottom of the right edge.
        const auto slot = roundedRect({936.0f, y, 14.0f, 34.0f}, 7.0f);
        g.setColour(Colour(0xff070707));
        g.fillPath(slot);
        innerShadow(g, slot, juce::Colours::black, 3, {0, 2});
        bevel(g, slot, 1.0f, 0.15f, 0.5f, false);
    }
    for (const float y : {240.0f, 330.0f})
    {
        const Point<float> c(943.0f, y);
        dropShadow(g, circle(c, 12.0f), juce::Colours::black.withAlpha(0.8f), 5, {2, 3});
        Path knurl;
        // 28 points alternating between radius 12 and 11 give 14 teeth. The first point starts the
        // path and closeSubPath joins the last one back to it.
        for (int i = 0; i < 28; ++i)
        {
            const float a = (float)i * juce::MathConstants<float>::twoPi / 28.0f;
            const float rr = (i % 2 == 0) ? 12.0f : 11.0f;
            const auto p = c + Point<float>(std::cos(a), std::sin(a)) * rr;
            if (i == 0)
                knurl.startNewSubPath(p);
            else
                knurl.lineTo(p);
        }
        knurl.closeSubPath();
        g.setGradientFill(ColourGradient(Colour(0xff9a9a98), c.x - 12.0f, c.y - 12.0f, Colour(0xff2a2a2b),
                                         c.x + 8.0f, c.y + 12.0f, false));
        g.fillPath(knurl);
        g.setGradientFill(
            ColourGradient(Colour(0xff6a6a6a), c.x, c.y - 8.0f, Colour(0xff303031), c.x, c.y + 8.0f, false));
        g.fillEllipse(c.x - 8.0f, c.y - 8.0f, 16.0f, 16.0f);
        g.setColour(juce::Colours::white.withAlpha(0.25f));
        g.drawEllipse(c.x - 7.5f, c.y - 7.5f, 15.0f, 15.0f, 0.8f);
    }

    // Wear over everything, then a vignette.
    addScuffs(g, canvas.bounds.toFloat(), rng, 160, 0.6f);
    // A radial gradient from the panel's centre, clear there, to 0x50 black at the top-left corner
    // about 542 away. Every corner is the same distance, so all four darken equally.
    g.setGradientFill(
        ColourGradient(Colour(0x00000000), 480.0f, 256.0f, Colour(0x50000000), 0.0f, 0.0f, true));
    g.fillAll();

    // The result is an RGB image with no alpha.
    return toOpaqueRgb(canvas.image);
}

//==============================================================================
Path lightningBolt(Rectangle<float> area)
{
    // The bolt is drawn in its own box of about 17.5 x 30 and then stretched to fill the area.
    Path p;
    p.startNewSubPath(12.5f, 0.0f);
    p.lineTo(1.5f, 16.0f);
    p.lineTo(9.0f, 16.0f);
    p.lineTo(5.5f, 30.0f);
    p.lineTo(19.0f, 11.5f);
    p.lineTo(11.5f, 11.5f);
    p.lineTo(16.0f, 0.0f);
    p.closeSubPath();
    return fittedInto(p, area);
}

// A key cap sitting in its black well: dished top, rounded edge, the legend drawn by the caller.
void drawKeyBody(Canvas& canvas, Rectangle<float> key, Colour top, Colour bottom, Rng& rng)
{
    // Uses random numbers only for the texture on the key's own area.
    auto& g = canvas.g;
    const auto body = roundedRect(key, 5.0f);
    dropShadow(g, body, juce::Colours::black, 3, {0, 1});
    g.setGradientFill(
        ColourGradient(top, key.getX(), key.getY(), bottom, key.getX(), key.getBottom(), false));
    g.fillPath(body);
    {
        Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(body);
        // Fine grain with almost no streak, clipped to the rounded key.
        addMetalTexture(canvas, key.toNearestInt(), rng, 0.02f, 0.006f, 4);
    }
    // The dish is inset 4 from the edge and shaded dark at the top and light at the bottom, like a
    // concave top lit from above.
    const auto dish = key.reduced(4.0f);
    g.setGradientFill(ColourGradient(juce::Colours::black.withAlpha(0.14f), dish.getX(), dish.getY(),
                                     juce::Colours::white.withAlpha(0.06f), dish.getX(), dish.getBottom(),
                                     false));
    g.fillRoundedRectangle(dish, 4.0f);
    bevel(g, body, 1.6f, 0.3f, 0.55f);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.strokePath(body, juce::PathStrokeType(0.8f));
}

Image drawEnableKey(Rng& rng, float scale)
{
    // Two 54 x 54 cells stacked: unlit at y 0 and lit at y 54. The contact sheet and the preview
    // cut the image at half its height. The loop draws the unlit key first, and that order decides
    // which random numbers each key gets.
    Canvas canvas(54, 108, scale);
    auto& g = canvas.g;
    g.fillAll(Colour(0xff050505));
    for (const bool lit : {false, true})
    {
        const float top = lit ? 54.0f : 0.0f;
        const Rectangle<float> key(2.0f, top + 2.0f, 50.0f, 50.0f);
        // The bolt sits 15 in from each side of the key, 9 below its top.
        const auto bolt = lightningBolt(Rectangle<float>(17.0f, top + 11.0f, 20.0f, 32.0f));
        if (lit)
        {
            drawKeyBody(canvas, key, Colour(0xffe0904e), Colour(0xff9c4d1c), rng);
            // The clip to the key holds until the end of the lit branch, so the glow behind the
            // bolt stays inside the key.
            Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(roundedRect(key, 5.0f));
            g.setGradientFill(ColourGradient(Colour(0xa0ffc078), key.getCentre(), Colour(0x00ff8020),
                                             key.getCentre().translated(26.0f, 0.0f), true));
            g.fillRect(key);
            // Two wide orange passes, then a narrow pale one, then the white bolt on top.
            glow(g, bolt, Colour(0xffffa040), 6, 2);
            glow(g, bolt, Colour(0xffffe0b0), 2);
            g.setColour(juce::Colours::white);
            g.fillPath(bolt);
        }
        else
        {
            drawKeyBody(canvas, key, Colour(0xff6e6a68), Colour(0xff4a4645), rng);
            // A dark copy shifted up and a light copy shifted down make the bolt read as pressed
            // into the cap.
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.fillPath(bolt, juce::AffineTransform::translation(0.0f, -0.8f));
            g.setColour(juce::Colours::white.withAlpha(0.25f));
            g.fillPath(bolt, juce::AffineTransform::translation(0.0f, 0.8f));
            g.setColour(Colour(0xffbdbab5));
            g.fillPath(bolt);
        }
    }
    return toOpaqueRgb(canvas.image);
}

Image drawModeKey(const Typefaces& faces, const juce::String& legend, Rng& rng, float scale)
{
    // The same two-cell layout as the enable key, 96 wide, with the legend centred half a pixel
    // low.
    Canvas canvas(96, 108, scale);
    auto& g = canvas.g;
    g.fillAll(Colour(0xff050505));
    for (const bool lit : {false, true})
    {
        const float top = lit ? 54.0f : 0.0f;
        const Rectangle<float> key(2.0f, top + 2.0f, 92.0f, 50.0f);
        // A horizontal scale of 0.92 narrows the legend to fit six letters on the key.
        const auto text = centredOn(textPath(faces.condensedBold, legend, 19.0f, 0.92f, 0.06f),
                                    key.getCentre().translated(0.0f, 0.5f));
        if (lit)
        {
            drawKeyBody(canvas, key, Colour(0xff4fa456), Colour(0xff2d7034), rng);
            Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(roundedRect(key, 5.0f));
            g.setGradientFill(ColourGradient(Colour(0x6080ff90), key.getCentre(), Colour(0x0040c050),
                                             key.getCentre().translated(48.0f, 0.0f), true));
            g.fillRect(key);
            // Rim light: the key is lit from inside, so its edge glows.
            g.setColour(Colour(0xc0b0ffc0));
            // The rim light is stroked one pixel inside the key's edge.
            g.strokePath(roundedRect(key.reduced(1.0f), 4.5f), juce::PathStrokeType(1.2f));
            glow(g, text, Colour(0xff78ff8c), 5, 2);
            g.setColour(Colour(0xffd8ffe6));
            g.fillPath(text);
        }
        else
        {
            drawKeyBody(canvas, key, Colour(0xff434447), Colour(0xff2a2b2d), rng);
            g.setColour(juce::Colours::black.withAlpha(0.6f));
            g.fillPath(text, juce::AffineTransform::translation(0.0f, -0.8f));
            g.setColour(juce::Colours::white.withAlpha(0.12f));
            g.fillPath(text, juce::AffineTransform::translation(0.0f, 0.8f));
            g.setColour(Colour(0xff8f8f8c));
            g.fillPath(text);
        }
    }
    return toOpaqueRgb(canvas.image);
}

// The pads' disc; everything outside it stays transparent so the black well shows.
constexpr float padRadius = 64.0f;

Image drawPad(const Typefaces& faces, const juce::String& legend, Colour litBase, Colour litHighlight,
              Rng& rng, float scale)
{
    // Two 138 x 138 cells, unlit centred at y 69 and lit at y 207. Nothing is drawn outside the
    // discs of radius 64, so the image is returned as ARGB with transparent corners.
    Canvas canvas(138, 276, scale);
    auto& g = canvas.g;
    for (const bool lit : {false, true})
    {
        const Point<float> c(69.0f, lit ? 207.0f : 69.0f);
        const auto disc = circle(c, padRadius);
        const auto base = lit ? litBase : Colour(0xff434242);
        // A radial gradient from a point up and left of centre out to the lower right. Lit pads
        // are brightened and darkened more strongly.
        g.setGradientFill(ColourGradient(base.brighter(lit ? 0.45f : 0.25f), c.x - 20.0f, c.y - 40.0f,
                                         base.darker(lit ? 0.45f : 0.35f), c.x + padRadius, c.y + padRadius,
                                         true));
        g.fillPath(disc);

        // The clip to the disc holds until the end of the loop body, so tread, band, lettering,
        // rim glow, sheen and bevel all stay inside the disc.
        Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(disc);
        // streaks is 0, so only per-pixel grain is added; the stream still moves on by the full
        // count per row.
        addMetalTexture(canvas, disc.getBounds().toNearestInt(), rng, 0.025f, 0.0f, 2);

        // Tread: rows of short lozenges turned alternately left and right, embossed.
        Path tread;
        // A 13 x 13 grid 11 apart, keeping only lozenges whose centre is within 55 of the pad's
        // centre, so none touches the rim.
        for (int row = -6; row <= 6; ++row)
            for (int col = -6; col <= 6; ++col)
            {
                const Point<float> p(c.x + (float)col * 11.0f, c.y + (float)row * 11.0f);
                if (p.getDistanceFrom(c) > padRadius - 9.0f)
                    continue;
                Path lozenge;
                lozenge.addRoundedRectangle(-4.6f, -1.5f, 9.2f, 3.0f, 1.5f);
                // (row + col) % 2 is -1 rather than 1 for odd negative sums, but only the test
                // against zero is used, so the turn still alternates like a checkerboard.
                const float angle = ((row + col) % 2 == 0 ? 0.25f : -0.25f) * juce::MathConstants<float>::pi;
                tread.addPath(lozenge, juce::AffineTransform::rotation(angle).translated(p));
            }
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        // A dark copy down and right, a light copy up and left, then the face on top make the
        // tread look embossed.
        g.fillPath(tread, juce::AffineTransform::translation(0.7f, 1.0f));
        g.setColour(juce::Colours::white.withAlpha(lit ? 0.3f : 0.14f));
        g.fillPath(tread, juce::AffineTransform::translation(-0.4f, -0.6f));
        g.setColour(base.brighter(lit ? 0.25f : 0.12f));
        g.fillPath(tread);

        // Label band across the middle.
        const Rectangle<float> band(c.x - padRadius, c.y - 13.0f, padRadius * 2.0f, 26.0f);
        // The band spans the disc's full width; the disc clip trims its ends to the circle.
        g.setColour(base.darker(lit ? 0.5f : 0.45f).withAlpha(0.92f));
        g.fillRect(band);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(band.withHeight(1.0f));
        g.setColour(juce::Colours::white.withAlpha(0.14f));
        g.fillRect(band.withY(band.getBottom() - 1.0f).withHeight(1.0f));

        const auto text =
            centredOn(textPath(faces.condensedBold, legend, 20.0f, 0.95f, 0.1f), c.translated(0.0f, 0.5f));
        if (lit)
        {
            glow(g, text, litHighlight, 5, 2);
            g.setColour(litHighlight.brighter(0.3f));
            g.fillPath(text);
            // Light leaking round the rim from inside the pad.
            dropShadow(g,
                       [&]
                       {
                           // The disc's surround with a hole of radius 63, shadowed with no
                           // offset. The disc clip lets only the blur that spills inward across
                           // the rim show, as light seeping round the edge.
                           Path ring;
                           ring.addRectangle(disc.getBounds().expanded(20.0f));
                           ring.addPath(circle(c, padRadius - 1.0f));
                           ring.setUsingNonZeroWinding(false);
                           return ring;
                       }(),
                       litHighlight.withAlpha(0.55f), 8, {});
        }
        else
        {
            g.setColour(juce::Colours::black.withAlpha(0.6f));
            g.fillPath(text, juce::AffineTransform::translation(0.0f, 1.0f));
            g.setColour(Colour(0xffc2c1bd));
            g.fillPath(text);
        }

        // Specular sheen on the upper half and the moulded rim.
        g.setGradientFill(ColourGradient(juce::Colours::white.withAlpha(lit ? 0.22f : 0.1f), c.x,
                                         c.y - padRadius, juce::Colours::white.withAlpha(0.0f), c.x,
                                         c.y - 10.0f, false));
        // The sheen ellipse covers the upper part of the disc, and its gradient fades out 10 above
        // the centre.
        g.fillEllipse(c.x - 50.0f, c.y - padRadius + 2.0f, 100.0f, 50.0f);
        bevel(g, disc, 2.5f, lit ? 0.45f : 0.3f, 0.6f);
    }
    return canvas.image;
}

Image drawProductLogo(const Typefaces& faces, float scale)
{
    // A 331 x 56 ARGB image; the lettering is stretched to 314 x 41 inside it.
    Canvas canvas(331, 56, scale);
    auto& g = canvas.g;
    const auto text =
        fittedInto(textPath(faces.boldOblique, "Varnock", 60.0f, 1.0f, 0.02f), {8.5f, 7.5f, 314.0f, 41.0f});
    const auto b = text.getBounds();

    // Stroking the text 3.4 wide and adding the text itself gives one filled shape about 1.7
    // larger on every side, which shows as a dark outline behind the chrome.
    Path outline;
    juce::PathStrokeType(3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, text);
    outline.addPath(text);
    dropShadow(g, outline, juce::Colours::black.withAlpha(0.7f), 3, {1, 2});
    g.setColour(Colour(0xff0c0d10));
    g.fillPath(outline);

    // Chrome: sky above the horizon, dark ground below it, bright again at the foot.
    ColourGradient chrome(Colour(0xffffffff), 0.0f, b.getY(), Colour(0xfff2f6f8), 0.0f, b.getBottom(), false);
    // The stops run top to bottom over the text's bounds. The sharp drop between 0.50 and 0.53
    // forms the horizon line.
    chrome.addColour(0.30, Colour(0xffc3ced8));
    chrome.addColour(0.50, Colour(0xff6a7681));
    chrome.addColour(0.53, Colour(0xff2b3037));
    chrome.addColour(0.68, Colour(0xff6d767f));
    chrome.addColour(0.88, Colour(0xffcfd7dd));
    g.setGradientFill(chrome);
    g.fillPath(text);

    // With the clip to the letters, only the part of each offset stroke that falls inside them
    // shows: a light line along one side of every edge and a dark line along the other.
    Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(text);
    g.setColour(juce::Colours::white.withAlpha(0.7f));
    g.strokePath(text, juce::PathStrokeType(1.0f), juce::AffineTransform::translation(0.6f, 0.8f));
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(text, juce::PathStrokeType(1.0f), juce::AffineTransform::translation(-0.4f, -0.8f));
    return canvas.image;
}

// Seven-segment geometry inside the 16 x 22 cell: the glyph box is x 2..13, y 2..20 (exclusive).
constexpr float segLeft = 2.0f, segRight = 13.0f, segTop = 2.0f, segBottom = 20.0f, segWidth = 3.0f;
constexpr float segMid = 10.5f; // the middle bar covers rows 9 to 11, as the minus sign does

// A flat hexagon centred on y, pointed at both ends, spanning x 3.9 to 11.1 and segWidth high. The
// 0.4 inset leaves room for the points of the vertical segments.
Path horizontalSegment(float y)
{
    const float x0 = segLeft + segWidth * 0.5f + 0.4f, x1 = segRight - segWidth * 0.5f - 0.4f,
                h = segWidth * 0.5f;
    Path p;
    p.startNewSubPath(x0, y);
    p.lineTo(x0 + h, y - h);
    p.lineTo(x1 - h, y - h);
    p.lineTo(x1, y);
    p.lineTo(x1 - h, y + h);
    p.lineTo(x0 + h, y + h);
    p.closeSubPath();
    return p;
}

// The same hexagon stood upright, centred on x, with its points at y0 and y1.
Path verticalSegment(float x, float y0, float y1)
{
    const float h = segWidth * 0.5f;
    Path p;
    p.startNewSubPath(x, y0);
    p.lineTo(x + h, y0 + h);
    p.lineTo(x + h, y1 - h);
    p.lineTo(x, y1);
    p.lineTo(x - h, y1 - h);
    p.lineTo(x - h, y0 + h);
    p.closeSubPath();
    return p;
}

// cell indexes the table directly, so it must be 0 to 10.
Path sevenSegmentGlyph(int cell)
{
    // Segments a b c d e f g; cell 10 is the minus sign.
    static constexpr std::array<const char*, 11> lit{"abcdef", "bc",  "abdeg",   "abcdg",  "bcfg", "acdfg",
                                                     "acdefg", "abc", "abcdefg", "abcdfg", "g"};
    const float h = segWidth * 0.5f;
    // Segment centre lines lie half a width inside the glyph box: x 3.5 and 11.5, y 3.5 and 18.5.
    const float xl = segLeft + h, xr = segRight - h, yt = segTop + h, yb = segBottom - h;
    // The gap keeps the vertical segments clear of the horizontal ones' points; segment b, for
    // example, runs from 3.95 to 10.05.
    const float gap = 0.45f;
    Path glyph;
    for (const char* s = lit[(size_t)cell]; *s != 0; ++s)
        switch (*s)
        {
            case 'a':
                glyph.addPath(horizontalSegment(yt));
                break;
            case 'b':
                glyph.addPath(verticalSegment(xr, yt + gap, segMid - gap));
                break;
            case 'c':
                glyph.addPath(verticalSegment(xr, segMid + gap, yb - gap));
                break;
            case 'd':
                glyph.addPath(horizontalSegment(yb));
                break;
            case 'e':
                glyph.addPath(verticalSegment(xl, segMid + gap, yb - gap));
                break;
            case 'f':
                glyph.addPath(verticalSegment(xl, yt + gap, segMid - gap));
                break;
            case 'g':
                glyph.addPath(horizontalSegment(segMid));
                break;
            // Letters outside a to g add nothing.
            default:
                break;
        }
    return glyph;
}

Image drawDigits(float scale)
{
    // Eleven 16 x 22 cells stacked: digits 0 to 9, then the minus sign at y 220.
    Canvas canvas(16, 242, scale);
    auto& g = canvas.g;
    for (int cell = 0; cell < 11; ++cell)
    {
        Graphics::ScopedSaveState saved(g);
        // Clipped to the glyph box, x 2 to 13 and y 2 to 20 of the cell, so no segment or
        // anti-aliasing spills into a neighbouring cell at any scale.
        g.reduceClipRegion(Rectangle<int>(2, cell * 22 + 2, 11, 18));
        const auto glyph = sevenSegmentGlyph(cell);
        // Glyphs are built for the first cell and moved down 22 per cell.
        const auto transform = juce::AffineTransform::translation(0.0f, (float)(cell * 22));
        g.setColour(Colour(0xffff9c28));
        g.fillPath(glyph, transform);
        // A hotter core where the segment is brightest.
        g.setGradientFill(ColourGradient(Colour(0x70ffe0a0), 7.5f, (float)(cell * 22) + 6.0f,
                                         Colour(0x00ffe0a0), 7.5f, (float)(cell * 22) + 16.0f, false));
        // The paler gradient runs from 6 to 16 down the cell and is laid over the same glyph,
        // brightening its upper part.
        g.fillPath(glyph, transform);
    }
    return canvas.image;
}

Image drawDecimalPoint(float scale)
{
    // Set by hand: at 2 x 2 pixels anti-aliasing would smear the dot out of its place. A scaled
    // picture sets each panel pixel's block of image pixels.
    Image image(Image::ARGB, juce::roundToInt(8.0f * scale), juce::roundToInt(22.0f * scale), true);
    // An 8 x 22 image, as tall as a digit cell, so the point sits on the digits' row.
    const auto set = [&image, scale](int x, int y, Colour colour)
    {
        // Maps panel pixel (x, y) to its block of image pixels; at scale 2, pixel (3, 18) fills
        // image pixels 6 to 7 by 36 to 37. setPixelAt writes the colour rather than blending it.
        const auto block = (Rectangle<int>(x, y, 1, 1).toFloat() * scale).toNearestInt();
        for (int py = block.getY(); py < block.getBottom(); ++py)
            for (int px = block.getX(); px < block.getRight(); ++px)
                image.setPixelAt(px, py, colour);
    };
    const auto orange = Colour(0xffff9c28);
    // The 2 x 2 core at x 3 to 4, y 18 to 19, near the bottom of the cell.
    for (int y = 18; y <= 19; ++y)
        for (int x = 3; x <= 4; ++x)
            set(x, y, orange);
    // A fringe at alpha 96 to the left, to the right and above the core, then fainter corners
    // above it at alpha 28.
    for (const auto& [x, y] : {std::pair{2, 18}, std::pair{2, 19}, std::pair{5, 18}, std::pair{5, 19},
                               std::pair{3, 17}, std::pair{4, 17}})
        set(x, y, orange.withAlpha((juce::uint8)96));
    for (const auto& [x, y] : {std::pair{2, 17}, std::pair{5, 17}})
        set(x, y, orange.withAlpha((juce::uint8)28));
    return image;
}

Image drawFaderCap(Rng& rng, float scale)
{
    // A 44 x 68 image. The body covers x 6 to 36 and y 1 to 64, leaving a margin to the right for
    // the shadow.
    Canvas canvas(44, 68, scale);
    auto& g = canvas.g;
    const Rectangle<float> body(6.0f, 1.0f, 30.0f, 63.0f);
    const auto shape = roundedRect(body, 2.5f);
    // Nothing reaches into the transparent left margin, not even the outline's anti-aliasing.
    g.reduceClipRegion(Rectangle<int>(6, 0, 38, 68));
    // Shifted (4, 3), the shadow falls into the right and lower margins; the clip cuts off
    // anything left of x 6.
    dropShadow(g, shape, juce::Colours::black.withAlpha(0.85f), 5, {4, 3});
    ColourGradient metal(Colour(0xff77797c), body.getX(), 0.0f, Colour(0xff45474a), body.getRight(), 0.0f,
                         false);
    metal.addColour(0.25, Colour(0xffd2d4d6));
    metal.addColour(0.55, Colour(0xffa2a4a7));
    g.setGradientFill(metal);
    g.fillPath(shape);
    {
        Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(shape);
        addMetalTexture(canvas, body.toNearestInt(), rng, 0.02f, 0.004f, 3);
        // Ribs above and below the index band.
        for (float y = 4.0f; y < body.getBottom() - 2.0f; y += 4.0f)
        {
            // Ribs every 4 from y 4 while y < 62, skipping 28, 32 and 36 where the index band
            // sits, so ribs lie at 4 to 24 and 40 to 60. Each is a dark line with a light line
            // under it.
            if (y > 27.0f && y < 38.0f)
                continue;
            g.setColour(juce::Colours::black.withAlpha(0.42f));
            g.fillRect(body.getX(), y, body.getWidth(), 1.0f);
            g.setColour(juce::Colours::white.withAlpha(0.28f));
            g.fillRect(body.getX(), y + 1.0f, body.getWidth(), 1.0f);
        }
        // Index band: a smooth strip with a white line at the cap's centre.
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.fillRect(body.getX(), 29.0f, body.getWidth(), 1.0f);
        g.setColour(Colour(0xffe9eaec));
        // The white line covers 31.5 to 33.5, centred on 32.5, the middle of the body (1 + 63 /
        // 2).
        g.fillRect(body.getX(), 31.5f, body.getWidth(), 2.0f);
        g.setColour(juce::Colours::white.withAlpha(0.3f));
        g.fillRect(body.getX(), 36.0f, body.getWidth(), 1.0f);
    }
    bevel(g, shape, 1.4f, 0.5f, 0.55f);
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.strokePath(shape, juce::PathStrokeType(0.8f));
    return canvas.image;
}

void drawLabel(Graphics& g, const Typefaces& faces, const juce::String& text, float x, float y)
{
    // The path's baseline is at 0, so the 11-pixel shift puts the tops of 13-high capitals near y.
    const auto path = textPath(faces.condensedBold, text, 13.0f);
    g.setColour(Colour(0xffd0d0c8));
    g.fillPath(path, juce::AffineTransform::translation(x, y + 11.0f));
}

// A linear search by exact name. When no image matches, it returns a static empty Image that lives
// for the whole program.
const Image& find(const std::vector<NamedImage>& images, const juce::String& name)
{
    for (const auto& named : images)
        if (named.name == name)
            return named.image;
    static const Image none;
    return none;
}

} // namespace

//==============================================================================
Typefaces Typefaces::load(const juce::File& fontDirectory, juce::String& error)
{
    // On failure returns a null pointer and writes a message into error. error is only ever
    // written on failure, so a caller that passes an empty string can test it afterwards. If both
    // files fail, the second message replaces the first.
    auto loadFace = [&](const char* fileName) -> juce::Typeface::Ptr
    {
        const auto file = fontDirectory.getChildFile(fileName);
        juce::MemoryBlock data;
        if (!file.loadFileAsData(data) || data.getSize() == 0)
        {
            error = "cannot read the typeface " + file.getFullPathName();
            return {};
        }
        // The typeface is created from the file's bytes in memory.
        return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    };
    Typefaces faces;
    faces.condensedBold = loadFace("DejaVuSansCondensed-Bold.ttf");
    faces.boldOblique = loadFace("DejaVuSans-BoldOblique.ttf");
    return faces;
}

std::vector<NamedImage> drawAllImages(const Typefaces& faces, float scale)
{
    // Each image has its own stream of random numbers, so changing one leaves the others alone.
    auto rngFor = [](std::uint32_t n) { return Rng(artworkSeed ^ (n * 0x9E3779B1u)); };
    // The numbers passed match the ones in the image names. drawDecimalPoint, drawProductLogo and
    // drawDigits take no random numbers, so they get no stream.
    auto r1 = rngFor(1), r5 = rngFor(5), r6 = rngFor(6), r8 = rngFor(8), r10 = rngFor(10), r11 = rngFor(11),
         r12 = rngFor(12), r13 = rngFor(13);

    std::vector<NamedImage> images;
    // Each picture reads only its own stream, so the order of these calls does not change any
    // output.
    images.push_back({"temp1", drawBackground(faces, r1, scale)});
    images.push_back({"temp4", drawDecimalPoint(scale)});
    images.push_back({"temp5", drawEnableKey(r5, scale)});
    images.push_back({"temp6", drawPad(faces, "INVERT", Colour(0xffb16f26), Colour(0xffffd9a8), r6, scale)});
    images.push_back({"temp7", drawProductLogo(faces, scale)});
    images.push_back({"temp8", drawModeKey(faces, "NORMAL", r8, scale)});
    images.push_back({"temp9", drawDigits(scale)});
    images.push_back({"temp10", drawFaderCap(r10, scale)});
    images.push_back({"temp11", drawPad(faces, "SOLO", Colour(0xff2e76bf), Colour(0xffe5f1fc), r11, scale)});
    images.push_back({"temp12", drawModeKey(faces, "TYPE-A", r12, scale)});
    images.push_back({"temp13", drawModeKey(faces, "TYPE-N", r13, scale)});
    // At any scale but 1, every name gets the scale and an "x" appended. drawContactSheet and
    // drawPanelPreview look up the plain names, so for a scaled set they find only the empty
    // image.
    if (scale != 1.0f)
        for (auto& named : images)
            named.name << "_" << juce::String(scale) << "x";
    return images;
}

juce::Image drawContactSheet(const std::vector<NamedImage>& images, const Typefaces& faces)
{
    // A 1400 x 900 grey sheet; the background is drawn at its own size at the top left.
    Image sheet(Image::ARGB, 1400, 900, true);
    Graphics g(sheet);
    g.fillAll(Colour(0xff5a5d62));
    // Low quality resamples by nearest neighbour, so the 3x enlargements keep each pixel as a
    // sharp block.
    g.setImageResamplingQuality(Graphics::lowResamplingQuality);

    drawLabel(g, faces, "temp1 (960 x 512)", 20.0f, 8.0f);
    g.drawImageAt(find(images, "temp1"), 20, 28);

    // Two-state keys: unlit cell left, lit cell right.
    float x = 1000.0f, y = 28.0f;
    // The right-hand column, starting at x 1000, holds the two-state keys and then the pads.
    for (const char* name : {"temp5", "temp8", "temp12", "temp13"})
    {
        const auto& image = find(images, name);
        // Two-state images are two cells stacked, so h is one cell. Source y 0 gives the unlit
        // cell and y h the lit one, drawn side by side 10 apart.
        const int w = image.getWidth(), h = image.getHeight() / 2;
        drawLabel(g, faces, juce::String(name) + " off | on", x, y - 20.0f);
        g.drawImage(image, (int)x, (int)y, w, h, 0, 0, w, h);
        g.drawImage(image, (int)x + w + 10, (int)y, w, h, 0, h, w, h);
        // Each row moves down h + 32, leaving room for the next label 20 above its image.
        y += (float)h + 32.0f;
    }
    for (const char* name : {"temp11", "temp6"})
    {
        const auto& image = find(images, name);
        const int w = image.getWidth(), h = image.getHeight() / 2;
        drawLabel(g, faces, juce::String(name) + " off | on", x, y - 20.0f);
        g.setColour(juce::Colours::black);
        // Pads are transparent outside their discs, so black ellipses stand in for the wells they
        // sit in on the panel.
        g.fillEllipse(x, y, (float)w, (float)h);
        g.fillEllipse(x + (float)w + 10.0f, y, (float)w, (float)h);
        g.drawImage(image, (int)x, (int)y, w, h, 0, 0, w, h);
        g.drawImage(image, (int)x + w + 10, (int)y, w, h, 0, h, w, h);
        y += (float)h + 32.0f;
    }

    drawLabel(g, faces, "temp7", 20.0f, 556.0f);
    g.drawImageAt(find(images, "temp7"), 20, 576);

    // The digit strip laid out in a row at three times size, on the readout's black.
    const auto& digits = find(images, "temp9");
    const auto& dot = find(images, "temp4");
    drawLabel(g, faces, "temp9 digits 0-9 and minus, temp4 point (x3)", 20.0f, 650.0f);
    g.setColour(juce::Colours::black);
    // A black box with room for 12 cell widths at 3x, plus a 6-pixel margin on each side: 588 x
    // 78.
    g.fillRect(20, 670, 12 * 16 * 3 + 12, 22 * 3 + 12);
    // Each 16 x 22 cell is scaled to 48 x 66 and placed 48 apart.
    for (int cell = 0; cell < 11; ++cell)
        g.drawImage(digits, 26 + cell * 48, 676, 48, 66, 0, cell * 22, 16, 22);
    // The point follows the eleventh cell, scaled from 8 x 22 to 24 x 66.
    g.drawImage(dot, 26 + 11 * 48, 676, 24, 66, 0, 0, 8, 22);

    drawLabel(g, faces, "temp10 cap (1x, 3x)", 700.0f, 556.0f);
    const auto& cap = find(images, "temp10");
    g.drawImageAt(cap, 700, 576);
    // The second copy is 3x: 44 x 68 drawn as 132 x 204.
    g.drawImage(cap, 760, 576, 132, 204, 0, 0, 44, 68);
    return sheet;
}

juce::Image drawPanelPreview(const std::vector<NamedImage>& images)
{
    // Every image is drawn at its native size, so the layout holds for a 1x set.
    Image panel(Image::ARGB, 960, 512, true);
    Graphics g(panel);
    g.setImageResamplingQuality(Graphics::lowResamplingQuality);
    g.drawImageAt(find(images, "temp1"), 0, 0);
    g.drawImageAt(find(images, "temp7"), 614, 12);

    struct Key
    {
        const char* name;
        int x, y;
        bool lit;
    };
    // Keys and pads at their places on the background; pads sit on the wells' positions. lit picks
    // the lower cell of the strip.
    for (const auto& key :
         {Key{"temp5", 21, 17, true}, Key{"temp8", 150, 17, false}, Key{"temp12", 264, 17, true},
          Key{"temp13", 377, 17, false}, Key{"temp11", 137, 176, true}, Key{"temp11", 386, 176, false},
          Key{"temp6", 137, 340, false}, Key{"temp6", 386, 340, true}})
    {
        const auto& image = find(images, key.name);
        const int w = image.getWidth(), h = image.getHeight() / 2;
        // Source y of h selects the lit cell, 0 the unlit one.
        g.drawImage(image, key.x, key.y, w, h, 0, key.lit ? h : 0, w, h);
    }

    // Caps where the faders put them at 0.5 and 0.75 (tops 97 and 47 inside the 264-high faders).
    g.drawImageAt(find(images, "temp10"), 692, 142 + 97);
    g.drawImageAt(find(images, "temp10"), 820, 142 + 47);

    const auto& digits = find(images, "temp9");
    auto drawText = [&](const juce::String& text, int x, int cells)
    {
        // Right-aligns the text in cells 16 wide. The shift counts every character as 16,
        // including a point that then advances only 8; for "0.0" in 5 cells, drawing starts 32 to
        // the right, at 832.
        x += (cells - text.length()) * 16;
        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];
            if (c == '.')
            {
                g.drawImageAt(find(images, "temp4"), x, 463);
                x += 8;
                continue;
            }
            // Characters other than digits, minus and the point are drawn as digit 0.
            const int cell = c == '-' ? 10 : (c >= '0' && c <= '9' ? c - '0' : 0);
            g.drawImage(digits, x, 463, 16, 22, 0, cell * 22, 16, 22);
            x += 16;
        }
    };
    // "100" fills its three cells exactly, so it starts at 693 with no shift.
    drawText("100", 693, 3);
    drawText("0.0", 800, 5);
    return panel;
}

} // namespace varnock::artwork
