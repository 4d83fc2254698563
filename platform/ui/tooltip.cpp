/*
 * Keeps a tooltip control's list of tools, each identified by the pair of its window and id.
 * Adding refuses a pair that is already present. The four lookup messages share one search and
 * then branch on the message. For a tool whose text is a callback, TTM_GETTEXT sends
 * TTN_GETDISPINFO to the tool's window and returns whatever that window wrote. Other messages fall
 * through to AnswerCommonMessage, which is given Describe to list the state.
 */
#include "platform/ui/tooltip.h"

#include <algorithm>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"

namespace platform {

namespace {

// `active` starts true. TTM_ACTIVATE only flips it here, and Describe reports it when it is false.
struct TooltipStateC {
    bool active = true;
    std::vector<ToolInfoC> tools;
};

// Only the window and id are compared; rectangle, text and flags are ignored. The first match is
// returned.
std::vector<ToolInfoC>::iterator FindTool(TooltipStateC& state, const ToolInfoC& key) {
    return std::find_if(state.tools.begin(), state.tools.end(), [&](const ToolInfoC& tool) {
        return tool.window == key.window && tool.id == key.id;
    });
}

// A stored text is returned directly. A callback tool instead receives a notification whose header
// names this tooltip, the tool's id and TTN_GETDISPINFO, carrying the tool's param. The text is
// empty if the window writes none.
std::string ShownText(WindowHandle tooltip, const ToolInfoC& tool) {
    if (!tool.textCallback) {
        return tool.text;
    }
    NmTtDispInfoC info;
    info.hdr = {tooltip, tool.id, TTN_GETDISPINFO};
    info.param = tool.param;
    SendMessage(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<intptr_t>(&info));
    return info.text;
}

void Describe(WindowHandle, const TooltipStateC& state, const std::string& indent,
              std::string* out) {
    if (!state.active) {
        *out += indent + "inactive\n";
    }
    for (const ToolInfoC& tool : state.tools) {
        const RectC& r = tool.rect;
        *out += indent + "tool id=" + std::to_string(tool.id) + " [" + std::to_string(r.left) +
                "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
                std::to_string(r.Height()) + "] " +
                (tool.textCallback ? std::string("(callback)") : "\"" + tool.text + "\"") + "\n";
    }
}

intptr_t OnTooltipMessage(WindowHandle window, TooltipStateC& state, uint32_t message,
                          uintptr_t wParam, intptr_t lParam) {
    // Every message reads lParam as a ToolInfoC pointer, but only the tool messages below
    // dereference it, after a null check.
    auto* info = reinterpret_cast<ToolInfoC*>(lParam);
    switch (message) {
        case TTM_ACTIVATE:
            state.active = wParam != 0;
            return 0;
        case TTM_ADDTOOL:
            // A duplicate window and id pair answers 0 and leaves the existing tool untouched.
            if (info == nullptr || FindTool(state, *info) != state.tools.end()) {
                return 0;
            }
            state.tools.push_back(*info);
            return 1;
        case TTM_DELTOOL:
            if (info != nullptr) {
                auto it = FindTool(state, *info);
                if (it != state.tools.end()) {
                    state.tools.erase(it);
                }
            }
            // TTM_DELTOOL answers 0 whether or not a tool was removed.
            return 0;
        case TTM_NEWTOOLRECT:
        case TTM_UPDATETIPTEXT:
        case TTM_GETTOOLINFO:
        case TTM_GETTEXT: {
            if (info == nullptr) {
                return 0;
            }
            auto it = FindTool(state, *info);
            if (it == state.tools.end()) {
                return 0;
            }
            if (message == TTM_NEWTOOLRECT) {
                it->rect = info->rect;
            } else if (message == TTM_UPDATETIPTEXT) {
                // Both the text and the textCallback flag are taken from the caller's record, so
                // the tool's mode follows whatever the caller passes.
                it->text = info->text;
                it->textCallback = info->textCallback;
            } else if (message == TTM_GETTOOLINFO) {
                *info = *it;
            } else {
                const ToolInfoC tool = *it;  // the callback may change the tools
                // The result overwrites only the caller's text. The stored tool keeps its own
                // text.
                info->text = ShownText(window, tool);
            }
            return 1;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<intptr_t>(state.tools.size());
        case TTM_ENUMTOOLS:
            // wParam is unsigned, so a negative index passed in becomes a huge value and is
            // rejected here.
            if (info == nullptr || wParam >= state.tools.size()) {
                return 0;
            }
            *info = state.tools[wParam];
            return 1;
        default:
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t TooltipProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<TooltipStateC, OnTooltipMessage>(window, message, wParam, lParam);
}

}  // namespace platform
