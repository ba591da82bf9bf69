// Command line: varnock_artwork_generator [OUTPUT_DIR] [--contact-sheet FILE] [--preview FILE]
//                                          [--fonts DIR]
// Writes temp1.png, temp4.png ... temp13.png into OUTPUT_DIR when one is given.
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
                 "[--fonts DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    juce::File outputDir, contactSheet, preview;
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

    const auto images = varnock::artwork::drawAllImages(typefaces);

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
        for (const auto& named : images)
            write(named.image, outputDir.getChildFile(named.name + ".png"));
    if (contactSheet != juce::File())
        write(varnock::artwork::drawContactSheet(images, typefaces), contactSheet);
    if (preview != juce::File())
        write(varnock::artwork::drawPanelPreview(images), preview);

    return ok ? 0 : 1;
}
