// Messages that a control is to refuse, each with its failure result: bad indexes, missing
// buffers and the like.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "platform/base/messages.h"
#include "platform/base/window_handle.h"

namespace platform {

// A message with its parameters.
struct MessageCaseC {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Sends each message to `window`; each is to give `failure`.
inline void ExpectEachRefused(WindowHandle window, std::span<const MessageCaseC> cases,
                              intptr_t failure) {
    for (const MessageCaseC& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(SendMessage(window, c.message, c.wParam, c.lParam), failure);
    }
}

}  // namespace platform
