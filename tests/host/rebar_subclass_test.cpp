// The toolbars' subclass of a rebar, hooked by the threads of several browser windows at once.
#include "host/rebar_subclass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/rebar.h"
#include "platform/ui/window.h"

namespace host {

namespace {

// A result only TakeCommand produces, so a reply of 42 proves the hook handled the message.
constexpr intptr_t kTaken = 42;

// A toolbar's handler: takes WM_COMMAND.
bool TakeCommand(uint32_t message, uintptr_t, intptr_t, intptr_t* result) {
    if (message != platform::WM_COMMAND) {
        return false;
    }
    *result = kTaken;
    return true;
}

// Each thread makes its own rebar and waits until all threads are ready, so the hooking and
// unhooking of the threads overlap. Every round must see WM_COMMAND taken while hooked and passed
// on once unhooked.
TEST(RebarSubclassTest, WindowThreadsHookAndUnhookTheirOwnRebarsAtTheSameTime) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::atomic<int> ready{0};
    std::vector<int> taken(kThreads, 0);
    std::vector<int> passedOn(kThreads, 0);
    std::vector<std::thread> windows;
    for (int index = 0; index < kThreads; ++index) {
        windows.emplace_back([&, index] {
            platform::WindowParamsC params;
            params.className = platform::kRebarClass;
            const platform::WindowHandle rebar = platform::CreateWindow(params);
            // The address of owner identifies this thread's hook; unhooking with the same address
            // removes it.
            const int owner = 0;
            ++ready;
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                HookRebar(rebar, &owner, &TakeCommand);
                taken[index] +=
                    platform::SendMessage(rebar, platform::WM_COMMAND, 7, 0) == kTaken ? 1 : 0;
                UnhookRebar(rebar, &owner);
                passedOn[index] +=
                    platform::SendMessage(rebar, platform::WM_COMMAND, 7, 0) != kTaken ? 1 : 0;
            }
            platform::DestroyWindow(rebar);
        });
    }
    for (std::thread& window : windows) {
        window.join();
    }
    // Counted per thread, so a lost or crossed hook shows which window it struck.
    for (int index = 0; index < kThreads; ++index) {
        EXPECT_EQ(taken[index], kRounds) << index;
        EXPECT_EQ(passedOn[index], kRounds) << index;
    }
}

}  // namespace

}  // namespace host
