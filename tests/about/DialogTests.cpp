// The about box and the update offer, opened from the logo and the notice of a showing editor
// whose update check asks a server on 127.0.0.1 (the test build's site setting).

#include "EditorProbe.h"
#include "LocalHttpServer.h"
#include "LocalSession.h"
#include "ProductInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace testing_support;
using Behaviour = LocalHttpServer::Behaviour;

namespace
{
juce::TextButton* findButton(juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

juce::StringArray buttonTexts(juce::Component& window)
{
    juce::StringArray texts;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            texts.add(button->getButtonText());
    return texts;
}

class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto reason = whyNoLocalSession(); reason.isNotEmpty())
            GTEST_SKIP() << reason;
        port = localSitePort();
    }

    void TearDown() override
    {
        editor.reset();
        UpdateCheck::waitForWorkers(2000);
    }

    /** Opens the editor on screen, as a host's window would show it. */
    VarnockAudioProcessorEditor& openEditor()
    {
        editor.reset(static_cast<VarnockAudioProcessorEditor*>(processor.createEditor()));
        editor->setVisible(true);
        editor->addToDesktop(0);
        deliverMessages();
        return *editor;
    }

    void clickLogo()
    {
        EditorProbe::logoButton(*editor).triggerClick();
        deliverMessages(100);
    }

    int port = 0;
    VarnockAudioProcessor processor;
    std::unique_ptr<VarnockAudioProcessorEditor> editor;
};
} // namespace

TEST_F(Dialogs, SiteAnswering202ShowsTheNoticeAndTheOffer)
{
    LocalHttpServer server(202, Behaviour::answer, 0, port);
    ASSERT_TRUE(server.isListening());
    auto& e = openEditor();

    ASSERT_TRUE(waitFor([&] { return EditorProbe::noticeButton(e).isVisible(); }));
    EXPECT_EQ(EditorProbe::noticeButton(e).getBounds(), juce::Rectangle<int>(930, 6, 24, 24));
    EXPECT_EQ(server.getRequests(), juce::StringArray{"GET /varnock_update.php?v=1.0.4 HTTP/1.1"});

    for (auto* button : {&EditorProbe::noticeButton(e), &EditorProbe::logoButton(e)})
    {
        button->triggerClick();
        deliverMessages(100);
        auto* offer = EditorProbe::updateAlert(e);
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(offer->isCurrentlyModal());
        EXPECT_EQ(offer->getName(), "New Varnock is released");
        EXPECT_EQ(offer->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ(buttonTexts(*offer), juce::StringArray({"Yes, open the webpage", "No, check later"}));
        EXPECT_TRUE(EditorProbe::aboutAlert(e) == nullptr || !EditorProbe::aboutAlert(e)->isVisible());
        offer->exitModalState(0);
        deliverMessages(100);
        EXPECT_FALSE(offer->isVisible());
        ASSERT_NE(EditorProbe::aboutAlert(e), nullptr); // dismissing the offer leads to the about box
        EditorProbe::aboutAlert(e)->exitModalState(1);
        deliverMessages(50);
    }
}

TEST_F(Dialogs, OfferAnswersOpenTheSiteOrTheAboutBox)
{
    // A stand-in browser that records what it was asked to open.
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    const auto opened = folder.getChildFile("opened.txt");
    const auto browser = folder.getChildFile("xdg-open");
    browser.replaceWithText("#!/bin/sh\necho \"$1\" >> '" + opened.getFullPathName() + "'\n", false, false,
                            "\n");
    browser.setExecutePermission(true);
    ScopedEnvironment path("PATH", folder.getFullPathName() + ":" + juce::String(std::getenv("PATH")));
    ScopedEnvironment language("LANGUAGE", "en_US");

    LocalHttpServer server(202, Behaviour::answer, 0, port);
    auto& e = openEditor();
    ASSERT_TRUE(waitFor([&] { return EditorProbe::noticeButton(e).isVisible(); }));

    const struct
    {
        const char* answer;
        bool opensSite;
    } cases[] = {{"Yes, open the webpage", true}, {"No, check later", false}, {"escape", false}};

    for (const auto& c : cases)
    {
        opened.deleteFile();
        clickLogo();
        auto* offer = EditorProbe::updateAlert(e);
        ASSERT_NE(offer, nullptr);

        if (juce::String(c.answer) == "escape")
            static_cast<juce::Component*>(offer)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        else
            findButton(*offer, c.answer)->triggerClick();
        deliverMessages(200);

        EXPECT_FALSE(offer->isVisible()) << c.answer;
        EXPECT_EQ(EditorProbe::updateAlert(e), offer) << "kept after closing";
        if (c.opensSite)
        {
            ASSERT_TRUE(waitFor([&] { return opened.existsAsFile(); })) << c.answer;
            EXPECT_EQ(opened.loadFileAsString().trim(), UpdateCheck::homePage());
            EXPECT_TRUE(EditorProbe::aboutAlert(e) == nullptr || !EditorProbe::aboutAlert(e)->isVisible())
                << "no about box after Yes";
        }
        else
        {
            auto* about = EditorProbe::aboutAlert(e);
            ASSERT_NE(about, nullptr) << c.answer;
            EXPECT_TRUE(about->isCurrentlyModal());
            EXPECT_EQ(about->getName(), "About Varnock");
            about->exitModalState(1);
            deliverMessages(50);
        }
    }
}

TEST_F(Dialogs, WithoutANewerVersionTheLogoOpensTheAboutBox)
{
    ScopedEnvironment language("LANGUAGE", "ja_JP.UTF-8");
    const struct
    {
        const char* name;
        std::optional<int> status;
    } cases[] = {{"site answers 200", 200}, {"site answers 404", 404}, {"nothing listening", std::nullopt}};

    for (const auto& c : cases)
    {
        std::unique_ptr<LocalHttpServer> server;
        if (c.status.has_value())
            server = std::make_unique<LocalHttpServer>(*c.status, Behaviour::answer, 0, port);

        auto& e = openEditor();
        if (server != nullptr)
        {
            ASSERT_TRUE(waitFor([&] { return server->getRequests().size() == 1; })) << c.name;
        }
        ASSERT_TRUE(UpdateCheck::waitForWorkers(5000));
        deliverMessages(120);
        EXPECT_FALSE(EditorProbe::noticeButton(e).isVisible()) << c.name;

        clickLogo();
        auto* first = EditorProbe::aboutAlert(e);
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(EditorProbe::updateAlert(e), nullptr);
        EXPECT_EQ(first->getName(), juce::String(juce::CharPointer_UTF8(
                                        "Varnock\xe3\x81\xab\xe3\x81\xa4\xe3\x81\x84\xe3\x81\xa6")));
        EXPECT_EQ(first->getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ(buttonTexts(*first), juce::StringArray{"  OK  "});

        findButton(*first, "  OK  ")->triggerClick();
        deliverMessages(100);
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(EditorProbe::aboutAlert(e), first) << "OK hides the box and keeps it";

        juce::Component::SafePointer<juce::AlertWindow> hidden(first);
        clickLogo();
        EXPECT_EQ(hidden.getComponent(), nullptr) << "a new click replaces the hidden box";
        ASSERT_NE(EditorProbe::aboutAlert(e), nullptr);
        EditorProbe::aboutAlert(e)->exitModalState(1);
        deliverMessages(50);
    }
}

TEST_F(Dialogs, EachOpeningAsksOnce)
{
    LocalHttpServer server(200, Behaviour::answer, 0, port);
    for (int opening = 1; opening <= 3; ++opening)
    {
        openEditor();
        ASSERT_TRUE(waitFor([&] { return server.getRequests().size() == opening; }));
        ASSERT_TRUE(UpdateCheck::waitForWorkers(5000));
        editor.reset();
    }
    deliverMessages(200);
    EXPECT_EQ(server.getRequests().size(), 3);
}

TEST_F(Dialogs, ClosingTheEditorNeverWaitsAndLeavesNoDialogBehind)
{
    LocalHttpServer server(202, Behaviour::silent, 0, port);
    for (int round = 0; round < 10; ++round)
    {
        openEditor();
        ASSERT_TRUE(waitFor([&] { return server.getRequests().size() == round + 1; }));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        editor.reset();
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 500.0);
    }
    EXPECT_TRUE(UpdateCheck::waitForWorkers(2000));

    // A box still modal when its editor goes completes later with 0: it must do nothing then.
    auto& e = openEditor();
    e.updateAvailable = true;
    clickLogo();
    ASSERT_NE(EditorProbe::updateAlert(e), nullptr);
    editor.reset();
    deliverMessages(200);
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)), nullptr);
}
