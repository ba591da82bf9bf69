#pragma once

// The built bundle's binary, opened the way a VST3 host opens it: its exported entry points and
// factory, without the framework's hosting layer in between.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <dlfcn.h>
#include <string>

namespace testing_support
{
class Vst3Module
{
public:
    explicit Vst3Module(const std::string& bundle)
    {
        const auto binary = bundle + "/Contents/x86_64-linux/" + stem(bundle) + ".so";
        handle = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using EntryFunction = bool (*)(void*);
        using FactoryFunction = Steinberg::IPluginFactory* (*)();
        if (auto entry = reinterpret_cast<EntryFunction>(dlsym(handle, "ModuleEntry")))
            entered = entry(handle);
        if (auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(handle, "GetPluginFactory"));
            entered && getFactory)
            factory = getFactory();
    }

    ~Vst3Module()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit")))
                exit();
        if (handle != nullptr)
            dlclose(handle);
    }

    Steinberg::IPluginFactory* getFactory() const { return factory; }

    /** Finds the class of the given category (for example kVstAudioEffectClass). */
    bool findClass(const char* category, Steinberg::PClassInfo& info) const
    {
        for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
            if (factory->getClassInfo(i, &info) == Steinberg::kResultOk &&
                std::string(info.category) == category)
                return true;
        return false;
    }

    /** A new instance of the audio module, initialised with no host context. */
    Steinberg::Vst::IComponent* createComponent() const
    {
        Steinberg::PClassInfo info{};
        if (!findClass(kVstAudioEffectClass, info))
            return nullptr;

        void* object = nullptr;
        if (factory->createInstance(info.cid, Steinberg::Vst::IComponent::iid, &object) !=
            Steinberg::kResultOk)
            return nullptr;

        auto* component = static_cast<Steinberg::Vst::IComponent*>(object);
        component->initialize(nullptr);
        return component;
    }

    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

private:
    static std::string stem(const std::string& bundle)
    {
        const auto name = bundle.substr(bundle.find_last_of('/') + 1);
        return name.substr(0, name.find_last_of('.'));
    }

    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};
} // namespace testing_support
