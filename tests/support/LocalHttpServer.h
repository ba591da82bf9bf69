#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

namespace testing_support
{
/** A small HTTP/1.1 server on 127.0.0.1 for the update check: answers every request with the
    status its behaviour gives, follows a chain of redirects, or accepts and never answers. */
class LocalHttpServer : private juce::Thread
{
public:
    enum class Behaviour
    {
        answer,        // the configured status, with a short body
        redirectChain, // `redirects` redirects, then the configured status
        silent         // accept, read, never answer
    };

    /** Listens on `port`, or on a free one when it is 0. */
    explicit LocalHttpServer(int statusToAnswer, Behaviour behaviourToUse = Behaviour::answer,
                             int redirectCount = 0, int port = 0)
        : Thread("local http server"), status(statusToAnswer), behaviour(behaviourToUse),
          redirects(redirectCount)
    {
        listener.createListener(port, "127.0.0.1");
        startThread();
    }

    bool isListening() const { return listener.isConnected() && getPort() > 0; }

    ~LocalHttpServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread(5000);
    }

    int getPort() const { return listener.getBoundPort(); }
    juce::String getSite() const { return "http://127.0.0.1:" + juce::String(getPort()); }

    /** Request lines seen so far, for example "GET /varnock_update.php?v=1.0.4 HTTP/1.1". */
    juce::StringArray getRequests() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return requests;
    }

private:
    void run() override
    {
        juce::OwnedArray<juce::StreamingSocket> held; // silent connections stay open until we stop

        while (!threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client(listener.waitForNextConnection());
            if (client == nullptr)
                continue;

            const auto requestLine = readRequestLine(*client);
            {
                std::lock_guard<std::mutex> guard(mutex);
                requests.add(requestLine);
            }

            if (behaviour == Behaviour::silent)
            {
                held.add(client.release());
                continue;
            }

            const auto path =
                requestLine.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false);
            const int hop =
                path.startsWith("/hop") ? path.fromFirstOccurrenceOf("/hop", false, false).getIntValue() : 0;

            juce::String response;
            if (behaviour == Behaviour::redirectChain && hop < redirects)
                response << "HTTP/1.1 302 Found\r\nLocation: " << getSite() << "/hop" << (hop + 1)
                         << "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            else
                response << "HTTP/1.1 " << status
                         << " Status\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
                         << "Connection: close\r\n\r\nhello";

            client->write(response.toRawUTF8(), (int)response.getNumBytesAsUTF8());
        }
    }

    static juce::String readRequestLine(juce::StreamingSocket& socket)
    {
        juce::MemoryBlock received;
        char buffer[1024];
        while (!received.toString().contains("\r\n\r\n") && received.getSize() < 16384)
        {
            if (socket.waitUntilReady(true, 2000) != 1)
                break;
            const int n = socket.read(buffer, sizeof buffer, false);
            if (n <= 0)
                break;
            received.append(buffer, (size_t)n);
        }
        return received.toString().upToFirstOccurrenceOf("\r\n", false, false);
    }

    juce::StreamingSocket listener;
    const int status;
    const Behaviour behaviour;
    const int redirects;
    mutable std::mutex mutex;
    juce::StringArray requests;
};
} // namespace testing_support
