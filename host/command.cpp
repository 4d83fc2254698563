/*
 * Holds a command's state for its controls: id, sensitivity, bitmap, text, tool tip, item list,
 * flags and state. The Set... methods change a field only when the value differs. After the change
 * they tell every attached observer through NotifyObservers. The Do... methods are the entry
 * points the controls call. Each one updates state where needed and then calls a virtual hook
 * (Execute, Apply, DropDown and others), which does nothing here. Initialize stores the context,
 * browser and frame, and then calls Initialized. The command owns its bitmap handle: it deletes
 * the handle when the bitmap is replaced and when the command is destroyed.
 */
#include "host/command.h"

#include <algorithm>

#include "host/act_ctx_scope.h"
#include "host/command_observer.h"
#include "host/host_module.h"
#include "host/tool_band_context.h"

namespace host {

CommandC::CommandC() = default;

CommandC::CommandC(const CommandC& other)
    : observers_(other.observers_),
      id_(other.id_),
      sensitive_(other.sensitive_),
      bitmapId_(other.bitmapId_),
      bitmap_(other.bitmap_ != nullptr ? platform::CopyBitmap(other.bitmap_) : nullptr),
      transparentColor_(other.transparentColor_),
      text_(other.text_),
      toolTip_(other.toolTip_),
      itemList_(other.itemList_),
      flags_(other.flags_),
      state_(other.state_),
      context_(other.context_),
      browser_(other.browser_),
      frame_(other.frame_) {}

CommandC& CommandC::operator=(const CommandC& other) {
    if (this == &other) {
        return *this;
    }
    observers_ = other.observers_;
    id_ = other.id_;
    sensitive_ = other.sensitive_;
    bitmapId_ = other.bitmapId_;
    // A copy of the other bitmap replaces this one, and the old handle is deleted through
    // ReplaceBitmap.
    ReplaceBitmap(other.bitmap_ != nullptr ? platform::CopyBitmap(other.bitmap_) : nullptr);
    transparentColor_ = other.transparentColor_;
    text_ = other.text_;
    toolTip_ = other.toolTip_;
    itemList_ = other.itemList_;
    flags_ = other.flags_;
    state_ = other.state_;
    context_ = other.context_;
    browser_ = other.browser_;
    frame_ = other.frame_;
    return *this;
}

CommandC::~CommandC() {
    ReplaceBitmap(nullptr);
}

template <typename Notify>
void CommandC::NotifyObservers(Notify notify) {
    // An observer may detach itself (or others) while it is told: walk a copy.
    const std::vector<CommandObserverI*> observers = observers_;
    for (CommandObserverI* observer : observers) {
        notify(observer);
    }
}

void CommandC::ReplaceBitmap(platform::BitmapHandle bitmap) {
    const platform::BitmapHandle previous = bitmap_;
    bitmap_ = bitmap;
    // Replacing a bitmap with the same handle keeps it; deleting it would leave the command
    // holding a deleted handle.
    if (previous != nullptr && previous != bitmap) {
        platform::DeleteBitmap(previous);
    }
}

void CommandC::AttachObserver(CommandObserverI* observer) {
    // Nothing stops the same observer being attached twice; it is then told twice.
    observers_.push_back(observer);
}

void CommandC::DetachObserver(CommandObserverI* observer) {
    // Every entry of this observer is removed, including duplicates.
    std::erase(observers_, observer);
}

void CommandC::DoExecute() {
    ActCtxScopeC scope;
    // The state is toggled before Execute runs: 0 becomes 1, 1 becomes 0, and any other value such
    // as 2 becomes 1.
    state_ = state_ != 1 ? 1 : 0;
    Execute();
    NotifyObservers([](CommandObserverI* observer) { observer->OnStateChanged(); });
}

void CommandC::DoApply(platform::CStringC text) {
    ActCtxScopeC scope;
    text_ = text;
    const auto& items = itemList_.items;
    // When the applied text matches an item, that item becomes selected; otherwise the previous
    // selection stays.
    const auto found = std::find(items.begin(), items.end(), text_);
    if (found != items.end()) {
        itemList_.selected = static_cast<int>(found - items.begin());
    }
    Apply(text_);
    // Selection is reported before text, and both are reported even when neither changed.
    NotifyObservers([](CommandObserverI* observer) {
        observer->OnSelectionChanged();
        observer->OnTextChanged();
    });
}

void CommandC::DoDropDown() {
    ActCtxScopeC scope;
    DropDown();
}

void CommandC::DoUpdateText(platform::CStringC text) {
    // No observer is told: this mirrors text typed into a control that already shows it.
    text_ = std::move(text);
}

void CommandC::DoCancelDropDown() {
    ActCtxScopeC scope;
    CancelDropDown();
}

void CommandC::DoMouseOver(ControlI* control) {
    ActCtxScopeC scope;
    MouseOver(control);
}

void CommandC::DoMouseOut(ControlI* control) {
    ActCtxScopeC scope;
    MouseOut(control);
}

bool CommandC::IsSensitive() {
    return sensitive_;
}

int CommandC::GetBitmapId() {
    return bitmapId_;
}

platform::BitmapHandle CommandC::GetBitmap() {
    return bitmap_;
}

platform::ColorRef CommandC::GetTransparentColor() {
    return transparentColor_;
}

platform::CStringC CommandC::GetText() {
    return text_;
}

platform::CStringC CommandC::GetToolTip() {
    return toolTip_;
}

const CommandI::ItemList* CommandC::GetItemList() {
    return &itemList_;
}

const char* CommandC::GetFlags() {
    return flags_.c_str();
}

int CommandC::GetState() {
    return state_;
}

void CommandC::Execute() {}

void CommandC::Apply(platform::CStringC) {}

void CommandC::DropDown() {}

void CommandC::CancelDropDown() {}

void CommandC::MouseOver(ControlI*) {}

void CommandC::MouseOut(ControlI*) {}

void CommandC::Initialize(ToolBandContextC* context, platform::WebBrowserI* browser,
                          platform::WindowHandle frame) {
    context_ = context;
    browser_ = browser;
    frame_ = frame;
    Initialized();
}

void CommandC::Initialized() {}

platform::WebBrowserI* CommandC::GetBrowser() const {
    // A context, when set, takes precedence over the browser and frame stored by Initialize.
    return context_ != nullptr ? context_->GetBrowser() : browser_;
}

platform::WindowHandle CommandC::GetFrame() const {
    return context_ != nullptr ? context_->GetFrame() : frame_;
}

void CommandC::SetId(const char* id) {
    // A null id is stored as an empty string, so GetId never returns null; SetFlags does the same.
    id_ = id != nullptr ? id : "";
}

const char* CommandC::GetId() const {
    return id_.c_str();
}

void CommandC::SetSensitive(bool sensitive) {
    if (sensitive_ == sensitive) {
        return;
    }
    sensitive_ = sensitive;
    NotifyObservers([](CommandObserverI* observer) { observer->OnSensitiveChanged(); });
}

void CommandC::SetBitmapId(int id, platform::ColorRef transparent) {
    ActCtxScopeC scope;
    if (id == bitmapId_ && transparent == transparentColor_) {
        return;
    }
    bitmapId_ = id;
    transparentColor_ = transparent;
    const platform::BitmapHandle previous = bitmap_;
    // An id of 0 or below leaves the command without a bitmap.
    bitmap_ =
        id > 0 ? platform::LoadBitmap(GetHostModuleHandle(), static_cast<uint32_t>(id)) : nullptr;
    NotifyObservers([](CommandObserverI* observer) { observer->OnBitmapChanged(); });
    // The old bitmap is deleted only after the observers have been told, so it still exists while
    // they run.
    if (previous != nullptr) {
        platform::DeleteBitmap(previous);
    }
}

void CommandC::SetBitmap(platform::BitmapHandle bitmap, platform::ColorRef transparent) {
    if (bitmap == bitmap_ && transparent == transparentColor_) {
        return;
    }
    transparentColor_ = transparent;
    ReplaceBitmap(bitmap);
    NotifyObservers([](CommandObserverI* observer) { observer->OnBitmapChanged(); });
}

void CommandC::SetText(platform::CStringC text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    NotifyObservers([](CommandObserverI* observer) { observer->OnTextChanged(); });
}

void CommandC::SetToolTip(platform::CStringC text) {
    if (text == toolTip_) {
        return;
    }
    toolTip_ = std::move(text);
    NotifyObservers([](CommandObserverI* observer) { observer->OnToolTipChanged(); });
}

void CommandC::ClearItemList() {
    // The selection goes to -1 first, with its notification, and then the items are cleared.
    SetSelected(-1);
    itemList_.items.clear();
}

void CommandC::AddItem(platform::CStringC item, int position) {
    auto& items = itemList_.items;
    // A position of -1, or one past the end, appends; any other negative position inserts at the
    // front. Position 2 in a list of 5 inserts before the third item, and -5 inserts first.
    if (position == -1 || position >= static_cast<int>(items.size())) {
        items.push_back(std::move(item));
    } else {
        items.insert(items.begin() + std::max(position, 0), std::move(item));
    }
}

void CommandC::SetSelected(int index) {
    if (index == itemList_.selected) {
        return;
    }
    itemList_.selected = index;
    // An index inside the list also makes that item the text; -1 or an index past the end changes
    // only the selection.
    if (index >= 0 && index < static_cast<int>(itemList_.items.size())) {
        text_ = itemList_.items[static_cast<size_t>(index)];
    }
    NotifyObservers([](CommandObserverI* observer) { observer->OnSelectionChanged(); });
}

void CommandC::SetFlags(const char* flags) {
    flags_ = flags != nullptr ? flags : "";
}

void CommandC::SetState(int state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    NotifyObservers([](CommandObserverI* observer) { observer->OnStateChanged(); });
}

}  // namespace host
