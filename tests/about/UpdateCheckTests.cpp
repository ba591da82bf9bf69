// The update check against a server on 127.0.0.1: one GET, the status decides, nothing else.

#include "LocalHttpServer.h"
#include "ProductInfo.h"
#include "about/UpdateCheck.h"

#include <gtest/gtest.h>

using namespace testing_support;
using Behaviour = LocalHttpServer::Behaviour;

namespace
{
/** Runs one check to its end and returns what it concluded. */
bool checkAgainst(const LocalHttpServer& server)
{
    auto check = UpdateCheck::create();
    check->start(server.getSite() + "/varnock_update.php?v=1.0.4");
    EXPECT_TRUE(UpdateCheck::waitForWorkers(20000));
    return check->updateAvailable;
}
} // namespace

TEST(UpdateCheck, AddressesComeFromTheSiteSetting)
{
    const juce::String site = varnock::product::updateSite;
    EXPECT_TRUE(site.startsWith("https://") || site.startsWith("http://127.0.0.1:")) << site;
    EXPECT_FALSE(site.endsWithChar('/'));
    EXPECT_EQ(UpdateCheck::queryAddress(), site + "/varnock_update.php?v=1.0.4");
    EXPECT_EQ(UpdateCheck::homePage(), site + "/");
}

TEST(UpdateCheck, OnlyStatus202MeansANewerVersion)
{
    const struct
    {
        int status;
        Behaviour behaviour;
        int redirects;
        bool expected;
    } cases[] = {
        {202, Behaviour::answer, 0, true},         {200, Behaviour::answer, 0, false},
        {404, Behaviour::answer, 0, false},        {500, Behaviour::answer, 0, false},
        {202, Behaviour::redirectChain, 5, true},  // five redirects are followed
        {202, Behaviour::redirectChain, 6, false}, // the sixth is not
    };

    for (const auto& c : cases)
    {
        LocalHttpServer server(c.status, c.behaviour, c.redirects);
        EXPECT_EQ(checkAgainst(server), c.expected) << c.status << " after " << c.redirects << " redirects";

        const auto requests = server.getRequests();
        ASSERT_EQ(requests.size(), std::min(c.redirects, 5) + 1); // never a sixth redirect
        EXPECT_EQ(requests[0], "GET /varnock_update.php?v=1.0.4 HTTP/1.1");
    }
}

TEST(UpdateCheck, NothingListeningChangesNothing)
{
    int port = 0;
    {
        LocalHttpServer closed(202);
        port = closed.getPort();
    }
    auto check = UpdateCheck::create();
    check->start("http://127.0.0.1:" + juce::String(port) + "/varnock_update.php?v=1.0.4");
    EXPECT_TRUE(UpdateCheck::waitForWorkers(20000));
    EXPECT_FALSE(check->updateAvailable);
}

TEST(UpdateCheck, CancellingASilentRequestEndsTheWorkerPromptly)
{
    LocalHttpServer server(202, Behaviour::silent);

    for (int round = 0; round < 5; ++round)
    {
        auto check = UpdateCheck::create();
        check->start(server.getSite() + "/varnock_update.php?v=1.0.4");
        juce::Thread::sleep(200); // let it connect and wait
        const auto before = juce::Time::getMillisecondCounterHiRes();
        check->cancel();
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - before, 500.0) << "cancel must not wait";
        EXPECT_TRUE(UpdateCheck::waitForWorkers(2000)) << round;
        EXPECT_FALSE(check->updateAvailable);
    }
}
