// Command line: varnock_artwork_generator [OUTPUT_DIR] [--contact-sheet FILE] [--preview FILE]
//                                          [--fonts DIR] [--compare REFERENCE_DIR TOLERANCE]
// Writes temp1.png, temp4.png ... temp13.png and the same at twice the size, temp1_2x.png ...
// temp13_2x.png, into OUTPUT_DIR when one is given. With --compare, also
// decodes REFERENCE_DIR's images of the same names and fails unless every one has the drawn size and
// every pixel channel lies within TOLERANCE (0 to 255) of the drawn one, except on the reference's
// steep edges, where framework versions disagree about antialiased coverage.
#include "ArtworkGenerator.h"

#include <iostream>

namespace
{

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out);
}

int usage()
{
    std::cerr << "usage: varnock_artwork_generator [OUTPUT_DIR] [--contact-sheet FILE] [--preview FILE] "
                 "[--fonts DIR] [--compare REFERENCE_DIR TOLERANCE]\n";
    return 2;
}

int channelDifference(juce::Colour a, juce::Colour b)
{
    int largest = 0;
    for (const auto& [p, q] : {std::pair{a.getRed(), b.getRed()}, std::pair{a.getGreen(), b.getGreen()},
                               std::pair{a.getBlue(), b.getBlue()}, std::pair{a.getAlpha(), b.getAlpha()}})
        largest = std::max(largest, std::abs(static_cast<int>(p) - static_cast<int>(q)));
    return largest;
}

/** Whether a pixel of the picture differs by more than `tolerance` from a neighbour: an edge, whose
    antialiased coverage another rasteriser may put a pixel further or nearer. */
bool onSteepEdge(const juce::Image& image, int x, int y, int tolerance)
{
    const auto here = image.getPixelAt(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.getBounds().contains(x + dx, y + dy) &&
                channelDifference(here, image.getPixelAt(x + dx, y + dy)) > tolerance)
                return true;
    return false;
}

/** The largest difference of any channel of any pixel, and the largest off the reference's steep
    edges; -1 when the sizes differ. */
std::pair<int, int> largestDifferences(const juce::Image& drawn, const juce::Image& reference, int tolerance)
{
    if (drawn.getBounds() != reference.getBounds())
        return {-1, -1};

    int largest = 0, largestOffEdges = 0;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            const int difference = channelDifference(drawn.getPixelAt(x, y), reference.getPixelAt(x, y));
            largest = std::max(largest, difference);
            if (difference > tolerance && !onSteepEdge(reference, x, y, tolerance))
                largestOffEdges = std::max(largestOffEdges, difference);
        }
    return {largest, largestOffEdges};
}

} // namespace

int main(int argc, char** argv)
{
    juce::File outputDir, contactSheet, preview, referenceDir;
    int tolerance = 0;
    juce::File fontDir(VARNOCK_ARTWORK_FONT_DIR);
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--contact-sheet" && hasValue)
            contactSheet = cwd.getChildFile(argv[++i]);
        else if (arg == "--preview" && hasValue)
            preview = cwd.getChildFile(argv[++i]);
        else if (arg == "--fonts" && hasValue)
            fontDir = cwd.getChildFile(argv[++i]);
        else if (arg == "--compare" && i + 2 < argc)
        {
            referenceDir = cwd.getChildFile(argv[++i]);
            tolerance = juce::String(argv[++i]).getIntValue();
        }
        else if (!arg.startsWith("-") && outputDir == juce::File())
            outputDir = cwd.getChildFile(arg);
        else
            return usage();
    }
    if (outputDir == juce::File() && contactSheet == juce::File() && preview == juce::File())
        return usage();

    juce::String error;
    const auto typefaces = varnock::artwork::Typefaces::load(fontDir, error);
    if (error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return 1;
    }

    const auto images = varnock::artwork::drawAllImages(typefaces, 1.0f);
    auto allImages = images;
    for (auto& named : varnock::artwork::drawAllImages(typefaces, 2.0f))
        allImages.push_back(std::move(named));

    bool ok = true;
    auto write = [&ok](const juce::Image& image, const juce::File& file)
    {
        if (!writePng(image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ok = false;
        }
    };

    if (outputDir != juce::File())
        for (const auto& named : allImages)
            write(named.image, outputDir.getChildFile(named.name + ".png"));
    if (contactSheet != juce::File())
        write(varnock::artwork::drawContactSheet(images, typefaces), contactSheet);
    if (preview != juce::File())
        write(varnock::artwork::drawPanelPreview(images), preview);

    if (referenceDir != juce::File())
        for (const auto& named : allImages)
        {
            const auto reference =
                juce::ImageFileFormat::loadFrom(referenceDir.getChildFile(named.name + ".png"));
            const auto [difference, offEdges] = largestDifferences(named.image, reference, tolerance);
            std::cout << named.name << ": largest channel difference " << difference << ", off steep edges "
                      << offEdges << "\n";
            if (difference < 0 || offEdges > tolerance)
            {
                std::cerr << named.name << ".png differs from the reference beyond " << tolerance << "\n";
                ok = false;
            }
        }

    return ok ? 0 : 1;
}
