#pragma once

// A minimal VST3 host for the state fuzzers and their regression tests: one component of the plug-in,
// its state in and out through IComponent, and the container the wrapper puts around our block. Uses
// only the SDK's interface headers, so it can drive the shipped bundle as well as a wrapper linked in.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace varnock_fuzz
{
using Bytes = std::vector<std::uint8_t>;
using FactoryFunction = Steinberg::IPluginFactory* (*)();

/** An IBStream over a byte vector, sizeable like the memory streams hosts hand to setState. */
class MemoryStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(Bytes contents) : data(std::move(contents)) {}

    const Bytes& bytes() const { return data; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::IBStream)
        QUERY_INTERFACE(iid, obj, Steinberg::IBStream::iid, Steinberg::IBStream)
        QUERY_INTERFACE(iid, obj, Steinberg::ISizeableStream::iid, Steinberg::ISizeableStream)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // Lives on the caller's stack: counted, never deleted.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override
    {
        const auto count = std::clamp<std::int64_t>(static_cast<std::int64_t>(data.size()) - position, 0,
                                                    std::max<Steinberg::int32>(numBytes, 0));
        if (count > 0)
            std::memcpy(buffer, data.data() + position, static_cast<size_t>(count));
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<Steinberg::int32>(count);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;
        const auto end = static_cast<size_t>(position) + static_cast<size_t>(numBytes);
        if (end > data.size())
            data.resize(end);
        std::memcpy(data.data() + position, buffer, static_cast<size_t>(numBytes));
        position = static_cast<std::int64_t>(end);
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                       Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekSet   ? 0
                          : mode == kIBSeekCur ? position
                                               : static_cast<std::int64_t>(data.size());
        if (base + pos < 0)
            return Steinberg::kResultFalse;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;
        *pos = position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override
    {
        size = static_cast<Steinberg::int64>(data.size());
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64 size) override
    {
        if (size < 0)
            return Steinberg::kInvalidArgument;
        data.resize(static_cast<size_t>(size));
        return Steinberg::kResultTrue;
    }

private:
    Bytes data;
    std::int64_t position = 0;
    Steinberg::uint32 references = 1;
};

/** One instance of the plug-in's audio module, initialised without a host context. */
class Component
{
public:
    explicit Component(Steinberg::IPluginFactory* factory)
    {
        for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info{};
            if (factory->getClassInfo(i, &info) != Steinberg::kResultOk ||
                std::strcmp(info.category, kVstAudioEffectClass) != 0)
                continue;

            void* object = nullptr;
            if (factory->createInstance(info.cid, Steinberg::Vst::IComponent::iid, &object) ==
                Steinberg::kResultOk)
                component = static_cast<Steinberg::Vst::IComponent*>(object);
            break;
        }

        if (component != nullptr && component->initialize(nullptr) != Steinberg::kResultOk)
        {
            component->release();
            component = nullptr;
        }
    }

    ~Component()
    {
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    bool isValid() const { return component != nullptr; }

    Bytes getState() const
    {
        MemoryStream stream;
        component->getState(&stream);
        return stream.bytes();
    }

    Steinberg::tresult setState(const Bytes& state)
    {
        MemoryStream stream(state);
        return component->setState(&stream);
    }

private:
    Steinberg::Vst::IComponent* component = nullptr;
};

//==============================================================================
// The container the wrapper writes with VST2 replacement on:
//   "VstW", header length (8), version (1), bypass       4 fields, big-endian
//   the bank: "CcnK", byteSize, "FBCh", ..., chunk size   160 bytes, big-endian, chunk size at 156
//   the chunk: our block, then the framework's private data, its size and "JUCEPrivateData"
namespace container
{
constexpr size_t vstwHeaderLengthField = 4;
constexpr size_t bankStart = 16;
constexpr size_t byteSizeField = bankStart + 4;
constexpr size_t chunkSizeField = bankStart + 156;
constexpr size_t chunkStart = bankStart + 160;
constexpr const char* privateDataMarker = "JUCEPrivateData";
constexpr size_t markerLength = 15;

inline std::uint32_t readBigEndian(const Bytes& b, size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

inline void writeBigEndian(Bytes& b, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

inline std::uint64_t readLittleEndian64(const Bytes& b, size_t at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | b[at + size_t(i)];
    return value;
}

inline bool startsWith(const Bytes& b, const char* magic)
{
    return b.size() >= 4 && std::memcmp(b.data(), magic, 4) == 0;
}

/** The chunk of a CcnK bank when its header fits the data and its size fields agree with it. */
inline std::optional<Bytes> bankChunkOf(const Bytes& bank)
{
    const auto available = static_cast<std::int64_t>(bank.size());
    if (available < 160 || !startsWith(bank, "CcnK") || std::memcmp(bank.data() + 8, "FBCh", 4) != 0)
        return std::nullopt;

    const auto byteSize = static_cast<std::int32_t>(readBigEndian(bank, 4));
    const auto chunkSize = static_cast<std::int32_t>(readBigEndian(bank, 156));
    if (chunkSize <= 0 || chunkSize > available - 160 || byteSize < 152 + std::int64_t(chunkSize) ||
        byteSize > available - 8)
        return std::nullopt;

    return Bytes(bank.begin() + 160, bank.begin() + 160 + chunkSize);
}

/** The chunk inside a VstW or bare CcnK container, when every header field fits the data. */
inline std::optional<Bytes> chunkOf(const Bytes& state)
{
    if (startsWith(state, "CcnK"))
        return bankChunkOf(state);

    if (state.size() < 16 || !startsWith(state, "VstW"))
        return std::nullopt;

    const auto headerLength = static_cast<std::int32_t>(readBigEndian(state, vstwHeaderLengthField));
    if (headerLength < 8 ||
        static_cast<std::int64_t>(headerLength) > static_cast<std::int64_t>(state.size()) - 8)
        return std::nullopt;

    return bankChunkOf(Bytes(state.begin() + 8 + headerLength, state.end()));
}

/** A chunk split into our block and the framework's private data, if its trailer is consistent. */
struct Split
{
    Bytes block;
    Bytes privateData;
    bool hasTrailer = false;
};

inline std::optional<Split> split(const Bytes& chunk)
{
    const auto size = chunk.size();
    if (size < markerLength + 8 ||
        std::memcmp(chunk.data() + size - markerLength, privateDataMarker, markerLength) != 0)
        return Split{chunk, {}, false};

    const auto privateSize = readLittleEndian64(chunk, size - markerLength - 8);
    if (size < markerLength + 16 || privateSize > size - markerLength - 16)
        return std::nullopt;

    const auto blockSize = size - markerLength - 16 - static_cast<size_t>(privateSize);
    return Split{Bytes(chunk.begin(), chunk.begin() + std::ptrdiff_t(blockSize)),
                 Bytes(chunk.begin() + std::ptrdiff_t(blockSize), chunk.end()), true};
}

/** Our block inside a state the wrapper wrote (getState); empty if it has none. */
inline Bytes blockOf(const Bytes& state)
{
    const auto chunk = chunkOf(state);
    const auto parts = chunk ? split(*chunk) : std::nullopt;
    return parts ? parts->block : Bytes{};
}

/** What the wrapper keeps of its own in a state it wrote: the VstW bypass field and the private data. */
inline Bytes frameworkPartOf(const Bytes& state)
{
    const auto chunk = chunkOf(state);
    const auto parts = chunk ? split(*chunk) : std::nullopt;
    if (!parts)
        return {};
    Bytes result(state.begin() + 12, state.begin() + 16);
    result.insert(result.end(), parts->privateData.begin(), parts->privateData.end());
    return result;
}
} // namespace container

/** Our saved-state block around the given XML text: "VC2!", the text's length, the text, a zero. */
inline Bytes makeBlock(const std::string& xml)
{
    Bytes block{'V', 'C', '2', '!'};
    const auto length = static_cast<std::uint32_t>(xml.size());
    for (int i = 0; i < 4; ++i)
        block.push_back(std::uint8_t(length >> (8 * i)));
    block.insert(block.end(), xml.begin(), xml.end());
    block.push_back(0);
    return block;
}

/** The state element with the given attribute text, for example R"(dbEnable="0" dbSide="0.25")". */
inline std::string stateXml(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS " + attributes + "/>";
}
} // namespace varnock_fuzz
