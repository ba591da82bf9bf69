// The LV2 half of tests/editor-window/run-window-test.sh: an LV2 host on lilv runs the built bundle
// and opens its own X11 UI, with instance access, inside a parent window of its own on the script's
// X server, as LV2 hosts do. It writes down every parameter the plug-in reports to the host while
// the script drives the window. Skipped unless the script runs it.
#include "Lv2Host.h"
#include "Lv2Ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "X11ParentWindow.h"

namespace
{
constexpr int blockSize = 512;

TEST(Lv2EditorWindowHost, HostsTheBuiltUiForTheWindowTest)
{
    const char* folder = std::getenv("VARNOCK_WINDOW_TEST_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "run by tests/editor-window/run-window-test.sh";
    const std::filesystem::path work(folder);

    const lv2_host::World world({VARNOCK_LV2_BUNDLE});
    lv2_host::Plugin plugin(world, VARNOCK_LV2_URI, 48000.0, blockSize);
    ASSERT_TRUE(plugin.valid());

    testing_support::X11ParentWindow parent(40, 40, 100, 100);
    ASSERT_NE(parent.display, nullptr) << "no X display";
    lv2_host::Ui ui(world, VARNOCK_LV2_URI, plugin, parent.window,
                    [&parent](int width, int height) { parent.resize(width, height); });
    ASSERT_TRUE(ui.valid());

    // The host's side of a session: the UI gets its idle turns and the plug-in runs, here on one
    // thread, so what the UI changes reaches the host as the plug-in reports it.
    std::vector<float> silence(blockSize, 0.0f), left(blockSize), right(blockSize);
    const float* inputs[] = {silence.data(), silence.data()};
    float* outputs[] = {left.data(), right.data()};
    std::ofstream events;
    const auto hostTurn = [&]
    {
        parent.drainEvents();
        EXPECT_TRUE(ui.idle()) << "the UI asked to close";
        plugin.run(inputs, outputs, blockSize);
        for (const auto& [property, value] : plugin.takeReportedParameters())
            if (events.is_open())
            {
                char text[32];
                std::snprintf(text, sizeof text, "=%.3f", static_cast<double>(value));
                events << world.labelOf(property) << text << std::endl;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };

    for (int turn = 0; turn < 100; ++turn) // attached, a few frames drawn
        hostTurn();

    int x = 0, y = 0, width = 0, height = 0;
    parent.geometryOf(ui.widget(), x, y, width, height);
    events.open(work / "events.log", std::ios::trunc);
    std::ofstream(work / "ready") << x << " " << y << " " << width << " " << height << "\n";

    const auto done = work / "done";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < deadline)
        hostTurn();
    EXPECT_TRUE(std::filesystem::exists(done)) << "the script never finished";
}

} // namespace
