#include "UpdateCheck.h"

#include "ProductInfo.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <list>
#include <thread>

namespace
{
constexpr int statusNewerVersion = 202;
constexpr int maxRedirects = 5;

/** The workers' threads, kept so that they can be joined: after its check a worker still runs some
    of our code (destroying what it captured), and the module must not be unloaded under it. */
class WorkerRegistry
{
public:
    /** Unloading the module waits for the workers; one still running after that is let go. */
    ~WorkerRegistry()
    {
        waitForNone(2000);
        for (auto& worker : workers)
            worker.thread.detach();
    }

    /** Runs `work` on a new thread; throws std::system_error when none can be started. */
    void start(std::function<void()> work)
    {
        std::lock_guard<std::mutex> guard(mutex);
        joinFinished();
        workers.emplace_back();
        try
        {
            // Started under the lock: the worker cannot report its end before it is listed.
            workers.back().thread = std::thread(
                [this, work = std::move(work)]
                {
                    work();
                    finish();
                });
        }
        catch (...)
        {
            workers.pop_back();
            throw;
        }
    }

    bool waitForNone(int timeoutMs)
    {
        std::unique_lock<std::mutex> guard(mutex);
        allDone.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [this] {
                             return std::all_of(workers.begin(), workers.end(),
                                                [](const Worker& w) { return w.finished; });
                         });
        joinFinished();
        return workers.empty();
    }

private:
    struct Worker
    {
        std::thread thread;
        bool finished = false;
    };

    void finish()
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (auto& worker : workers)
            if (worker.thread.get_id() == std::this_thread::get_id())
                worker.finished = true;
        allDone.notify_all();
    }

    /** Called with the lock held; a finished worker no longer takes it, so joining cannot block. */
    void joinFinished()
    {
        for (auto it = workers.begin(); it != workers.end();)
        {
            if (!it->finished)
            {
                ++it;
                continue;
            }
            it->thread.join();
            it = workers.erase(it);
        }
    }

    std::mutex mutex;
    std::condition_variable allDone;
    std::list<Worker> workers;
};

WorkerRegistry& registry()
{
    static WorkerRegistry instance;
    return instance;
}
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

    try
    {
        registry().start([check, address] { check->run(address); });
    }
    catch (const std::system_error&)
    {
        // no thread, no check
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
