// The first navigation of a new user's browser moves the toolbar's band to a row of its own.
// The band is found by the text that the toolbar's message window shows meanwhile.
#include "controller/download_options.h"
#include "controller/option_names.h"
#include "controller/plugin/download_command_set.h"
#include "engine/util/registry_values.h"
#include "host/ie_hook_ids.h"
#include "platform/base/messages.h"
#include "platform/ui/rebar.h"
#include "platform/ui/window.h"

using engine::RememberDword;
using host::kIEHookClassIdText;
using host::SetCmdText;

namespace controller {

namespace {

constexpr char kSentinel[] = "TervikFirstTime";
constexpr size_t kMaxEditText = 256;

platform::WindowHandle FirstChild(platform::WindowHandle window) {
    if (window == nullptr) {
        return nullptr;
    }
    const std::vector<platform::WindowHandle> children = platform::GetChildWindows(window);
    return children.empty() ? nullptr : children.front();
}

// The index of the rebar's band whose child has an edit window that shows the sentinel.
int FindSentinelBand(platform::WindowHandle rebar, platform::RebarBandInfoC* found) {
    const auto count =
        static_cast<int>(platform::SendMessage(rebar, platform::RB_GETBANDCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        platform::RebarBandInfoC info;
        info.mask = platform::RBBIM_STYLE | platform::RBBIM_CHILD;
        if (platform::SendMessage(rebar, platform::RB_GETBANDINFO, static_cast<uintptr_t>(index),
                                  reinterpret_cast<intptr_t>(&info)) == 0 ||
            info.child == nullptr) {
            continue;
        }
        const platform::WindowHandle edit =
            platform::FindWindowEx(info.child, nullptr, "Edit", nullptr);
        if (edit != nullptr && platform::GetWindowText(edit).substr(0, kMaxEditText) == kSentinel) {
            *found = info;
            return index;
        }
    }
    return -1;
}

}  // namespace

void DownloadCommandSetC::PlaceBandOnOwnRow() {
    window_.thread.AssertCurrent();
    if (!firstNavigation_) {
        return;
    }
    firstNavigation_ = false;
    if (ReadProductDword(kSettingToolbarMoved) > 0) {
        return;
    }
    // Tried once per user, whatever comes of it.
    RememberDword(window_.registryRoot, kProductKey, kSettingToolbarMoved, 1);
    const platform::WindowHandle rebar = FirstChild(FirstChild(window_.frame));
    if (rebar == nullptr) {
        return;
    }
    SetCmdText(commands_[kMessageWindow], kSentinel);
    platform::RebarBandInfoC band;
    const int index = FindSentinelBand(rebar, &band);
    if (index >= 0) {
        platform::RebarBandInfoC style;
        style.mask = platform::RBBIM_STYLE;
        style.style = band.style | platform::RBBS_BREAK;
        platform::SendMessage(rebar, platform::RB_SETBANDINFO, static_cast<uintptr_t>(index),
                              reinterpret_cast<intptr_t>(&style));
        platform::SendMessage(band.child, platform::WM_LBUTTONDOWN, 0, 0);
        if (browser_) {
            browser_->ShowBrowserBar(kIEHookClassIdText, true);
        }
    }
    SetCmdText(commands_[kMessageWindow], "");
}

}  // namespace controller
