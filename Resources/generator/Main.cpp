// Command line: varnock_artwork_generator [OUTPUT_DIR] [--contact-sheet FILE] [--preview FILE]
//                                          [--fonts DIR] [--compare REFERENCE_DIR TOLERANCE]
// Writes temp1.png, temp4.png ... temp13.png and the same at twice the size, temp1_2x.png ...
// temp13_2x.png, into OUTPUT_DIR when one is given. With --compare, also
// decodes REFERENCE_DIR's images of the same names and fails unless every one has the drawn size and
// every pixel channel lies within TOLERANCE (0 to 255) of the drawn one.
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

/** The largest difference of any channel of any pixel; -1 when the sizes differ. */
int largestDifference(const juce::Image& drawn, const juce::Image& reference)
{
    if (drawn.getBounds() != reference.getBounds())
        return -1;

    int largest = 0;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            const auto a = drawn.getPixelAt(x, y), b = reference.getPixelAt(x, y);
            for (const auto& [p, q] :
                 {std::pair{a.getRed(), b.getRed()}, std::pair{a.getGreen(), b.getGreen()},
                  std::pair{a.getBlue(), b.getBlue()}, std::pair{a.getAlpha(), b.getAlpha()}})
                largest = std::max(largest, std::abs(static_cast<int>(p) - static_cast<int>(q)));
        }
    return largest;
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
            const int difference = largestDifference(named.image, reference);
            std::cout << named.name << ": largest channel difference " << difference << "\n";
            if (difference < 0 || difference > tolerance)
            {
                std::cerr << named.name << ".png differs from the reference beyond " << tolerance << "\n";
                ok = false;
            }
        }

    return ok ? 0 : 1;
}
