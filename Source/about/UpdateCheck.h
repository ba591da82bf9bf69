#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

/** One background question to the maker's site: is there a newer version than this one?

    The editor and the worker share this object, so an answer can never land in a destroyed
    editor, and the editor can cancel a request that is still waiting without waiting itself. */
class UpdateCheck : public std::enable_shared_from_this<UpdateCheck>
{
public:
    /** The query: the site, the update page and our version text. */
    static juce::String queryAddress();

    /** The site's home page, offered to the user when a newer version exists. */
    static juce::String homePage();

    /** A check that has not asked yet. */
    static std::shared_ptr<UpdateCheck> create();

    /** Sends the one request for `address` on a worker thread of its own. If no thread can be
        started, no check runs and `updateAvailable` stays false. */
    void start(const juce::String& address = queryAddress());

    /** Closes the request's connection and drops its answer. Returns at once. */
    void cancel();

    /** Waits up to timeoutMs for every worker of this module to end, and joins those that did;
        true when none is left. The module must not be unloaded while a worker still runs its code. */
    static bool waitForWorkers(int timeoutMs);

    /** True once the site has answered 202; written by the worker only while not cancelled. */
    std::atomic<bool> updateAvailable{false};

private:
    UpdateCheck() = default;
    void run(const juce::String& address);

    std::mutex lock; // guards the two members below, never held across the network
    juce::WebInputStream* request = nullptr;
    bool cancelled = false;
};
