// The window procedure of a control that keeps a state record: what each such control does before
// it handles a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/ui/window.h"
#include "platform/ui/window_messages.h"

namespace platform {

// Makes the control's state record at WM_CREATE and then lets `Create`, when the control has one,
// set the window up with it (its answer is the answer to WM_CREATE: -1 and the window is not
// made). Every later message goes to `Handle` with the record, which the procedure holds for the
// call: a handler that destroys the window keeps its record until it returns. A message that
// comes before WM_CREATE, or after the window let the record go, gets DefWindowProc.
template <typename State, intptr_t (*Handle)(WindowHandle, State&, uint32_t, uintptr_t, intptr_t),
          intptr_t (*Create)(WindowHandle, State&, intptr_t) = nullptr>
intptr_t ControlProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_CREATE) {
        const auto state = std::make_shared<State>();
        SetControlState(window, state);
        if constexpr (Create != nullptr) {
            return Create(window, *state, lParam);
        }
        return 0;
    }
    const std::shared_ptr<State> state = GetControlStateAs<State>(window);
    if (state == nullptr) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    return Handle(window, *state, message, wParam, lParam);
}

// What every control with a state record answers alike to a message that its handler leaves (the
// handler's last answer): WM_FM_DESCRIBE appends the lines that `Describe` gives for the record to
// the window print, `Describe(window, state, indent, text)` with the indent of wParam that begins
// each line and the text of lParam; any other message gets DefWindowProc.
template <auto Describe, typename State>
intptr_t AnswerCommonMessage(WindowHandle window, State& state, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    if (message == WM_FM_DESCRIBE) {
        Describe(window, state, *reinterpret_cast<const std::string*>(wParam),
                 reinterpret_cast<std::string*>(lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform
