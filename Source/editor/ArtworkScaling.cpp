#include "ArtworkScaling.h"

#include "Artwork.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace artwork
{
namespace
{
/** The source pixels one result pixel covers along one axis, and how much of each. */
struct Footprint
{
    int first = 0;
    std::vector<float> weights; // summing to 1
};

Footprint footprintOf(int index, int sourceLength, int resultLength)
{
    const double ratio = (double)sourceLength / (double)resultLength;
    const double start = index * ratio, end = (index + 1) * ratio;
    Footprint footprint;
    footprint.first = juce::jlimit(0, sourceLength - 1, (int)std::floor(start));
    const int last = juce::jlimit(0, sourceLength - 1, (int)std::ceil(end) - 1);
    for (int i = footprint.first; i <= last; ++i)
    {
        const double covered = std::min(end, (double)(i + 1)) - std::max(start, (double)i);
        footprint.weights.push_back((float)(covered / ratio));
    }
    return footprint;
}
} // namespace

void resampleInto(const juce::Image& source, juce::Image& destination, juce::Rectangle<int> area)
{
    area = area.getIntersection(destination.getBounds());
    if (area.isEmpty() || !source.isValid() || source.getFormat() != destination.getFormat())
        return;

    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(destination, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               juce::Image::BitmapData::writeOnly);
    const int channels = from.pixelStride;

    std::vector<Footprint> columns;
    for (int x = area.getX(); x < area.getRight(); ++x)
        columns.push_back(footprintOf(x, source.getWidth(), destination.getWidth()));

    // One row of the source rows' weighted sum, then the columns' weights across it.
    std::vector<float> rowSum((size_t)(source.getWidth() * channels));
    const int columnsStart = columns.front().first;
    const int columnsEnd = columns.back().first + (int)columns.back().weights.size();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto rows = footprintOf(y, source.getHeight(), destination.getHeight());
        std::fill(rowSum.begin() + columnsStart * channels, rowSum.begin() + columnsEnd * channels, 0.0f);
        for (size_t r = 0; r < rows.weights.size(); ++r)
        {
            const float weight = rows.weights[r];
            const auto* line = from.getLinePointer(rows.first + (int)r);
            for (int i = columnsStart * channels; i < columnsEnd * channels; ++i)
                rowSum[(size_t)i] += weight * (float)line[i];
        }

        auto* out = to.getLinePointer(y - area.getY());
        for (const auto& column : columns)
        {
            for (int c = 0; c < channels; ++c)
            {
                float sum = 0.0f;
                for (size_t i = 0; i < column.weights.size(); ++i)
                    sum += column.weights[i] * rowSum[(size_t)((column.first + (int)i) * channels + c)];
                out[c] = (juce::uint8)juce::jlimit(0, 255, (int)std::lround(sum));
            }
            out += to.pixelStride;
        }
    }
}

juce::Image atScale(juce::Image (*picture)(int density), float scale)
{
    const int density = densityFor(scale);
    if ((float)density == scale)
        return picture(density);

    std::uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    const auto hash =
        (juce::int64)(((std::uint64_t)scaleBits << 32) ^ (std::uint64_t)(std::uintptr_t)picture);
    if (auto cached = juce::ImageCache::getFromHashCode(hash); cached.isValid())
        return cached;

    const auto panelSize = picture(1);
    const auto finest = picture(finestDensity);
    juce::Image scaled(finest.getFormat(),
                       juce::jmax(1, juce::roundToInt((float)panelSize.getWidth() * scale)),
                       juce::jmax(1, juce::roundToInt((float)panelSize.getHeight() * scale)), true);
    resampleInto(finest, scaled, scaled.getBounds());
    juce::ImageCache::addImageToCache(scaled, hash);
    return scaled;
}
} // namespace artwork
