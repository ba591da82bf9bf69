#include "UpdateCheck.h"

#include "ProductInfo.h"

#include <condition_variable>
#include <thread>

namespace
{
constexpr int statusNewerVersion = 202;
constexpr int maxRedirects = 5;

/** Counts running workers, so the module's shutdown can wait for them. */
struct WorkerRegistry
{
    std::mutex mutex;
    std::condition_variable allDone;
    int running = 0;

    void add()
    {
        std::lock_guard<std::mutex> guard(mutex);
        ++running;
    }

    void remove()
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (--running == 0)
            allDone.notify_all();
    }

    bool waitForNone(int timeoutMs)
    {
        std::unique_lock<std::mutex> guard(mutex);
        return allDone.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return running == 0; });
    }
};

WorkerRegistry& registry()
{
    static WorkerRegistry instance;
    return instance;
}

/** A worker must not return into unloaded code: unloading the module waits for them. */
struct WaitForWorkersAtUnload
{
    ~WaitForWorkersAtUnload() { UpdateCheck::waitForWorkers(2000); }
} waitAtUnload;
} // namespace

juce::String UpdateCheck::queryAddress()
{
    return juce::String(varnock::product::updateSite) + "/varnock_update.php?v=" + varnock::product::version;
}

juce::String UpdateCheck::homePage()
{
    return juce::String(varnock::product::updateSite) + "/";
}

std::shared_ptr<UpdateCheck> UpdateCheck::create()
{
    return std::shared_ptr<UpdateCheck>(new UpdateCheck());
}

void UpdateCheck::start(const juce::String& address)
{
    auto check = shared_from_this(); // the worker keeps the result alive, never the editor
    registry().add();

    try
    {
        std::thread(
            [check, address]
            {
                check->run(address);
                registry().remove();
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        registry().remove(); // no thread, no check
    }
}

void UpdateCheck::run(const juce::String& address)
{
    juce::WebInputStream stream(juce::URL(address), false);
    stream.withNumRedirectsToFollow(maxRedirects);

    {
        std::lock_guard<std::mutex> guard(lock);
        if (cancelled)
            return;
        request = &stream;
    }

    const bool answered = stream.connect(nullptr) && !stream.isError();

    std::lock_guard<std::mutex> guard(lock);
    request = nullptr;

    // Only the status matters; the body is never read.
    if (answered && !cancelled)
        updateAvailable = stream.getStatusCode() == statusNewerVersion;
}

void UpdateCheck::cancel()
{
    std::lock_guard<std::mutex> guard(lock);
    cancelled = true;
    if (request != nullptr)
        request->cancel();
}

bool UpdateCheck::waitForWorkers(int timeoutMs)
{
    return registry().waitForNone(timeoutMs);
}
