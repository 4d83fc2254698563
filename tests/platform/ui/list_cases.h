// Tables of cases that the tests of the list controls share: messages a control is to refuse,
// and searches of its entries' texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/messages.h"
#include "platform/base/window_handle.h"
#include "platform/ui/item_control.h"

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

// A search for `text` after the entry `start`: the entry found by prefix and the one found
// exactly, or the control's failure result.
struct SearchCaseC {
    int start;
    const char* text;
    int prefix;
    int exact;
};

// Searches the entries of `list`, a list or combo box, as each case says.
inline void ExpectEachFound(const ItemControlC& list, std::span<const SearchCaseC> cases) {
    for (const SearchCaseC& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(c.start));
        EXPECT_EQ(list.FindString(c.start, c.text), c.prefix);
        EXPECT_EQ(list.FindStringExact(c.start, c.text), c.exact);
    }
}

}  // namespace platform
