// The common base of the toolbar's controls: one command shown on the toolbar or in a menu of
// the toolbar, followed as its observer, with the fields and behaviour every kind shares.
#pragma once

#include <string>

#include "host/command_observer.h"
#include "host/toolbar.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/color.h"
#include "platform/ui/menu.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/window.h"

namespace host {

class ToolBarWindowC;

class ControlC : public ControlI, public CommandObserverI {
public:
    // Attaches to `command` as its observer; without a command the control has no command id.
    ControlC(CommandI* command, std::string caption);
    ~ControlC() override;
    ControlC(const ControlC&) = delete;
    ControlC& operator=(const ControlC&) = delete;

    void* GetControlImpl() override { return this; }
    void SetDisplayFlags(int flags) override;
    void SetFlags(int flags) override;
    void SetWidth(int width) override { width_ = width; }
    void SetHeight(int height) override;
    void SetBitmapId(int id) override { bitmapId_ = id; }
    void SetToolTip(platform::CStringC text) override { toolTip_ = text.Str(); }
    ControlContainerI* GetContainer() override { return nullptr; }
    CommandI* GetCommand() override { return command_; }
    platform::WindowHandle GetWnd() override { return nullptr; }

    virtual bool CreateInMenu(ToolBarWindowC* owner, platform::MenuHandle popup, int position,
                              int id);
    virtual bool CreateInToolBar(ToolBarWindowC* owner, int id);
    // Places the control's child window at `x` with `width`.
    virtual void MoveTo(int, int) {}
    virtual ControlC* FindById(int id) { return id == id_ ? this : nullptr; }
    virtual void Click();
    // Opens what the control drops down below `screenRect`.
    virtual void DropDown(const platform::RectC&) {}
    // A toolbar button's state, image, text and style follow the command again.
    virtual void UpdateButton(bool) {}
    // A command notification (`code`) of the control's child window.
    virtual void OnWindowCommand(uint32_t) {}
    // The child window asks for an item to be drawn; false when the control draws none.
    virtual bool OnDrawItem(const platform::DrawItemStructC&) { return false; }
    virtual bool SetFocus() { return false; }
    virtual bool HasFocus() { return false; }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsAutoSize() const { return (flags_ & kControlAutoSize) != 0; }
    // The command's text when it has one (the caption is dropped for good then), else the
    // caption.
    std::string GetText();
    std::string GetToolTip();
    int GetBitmapId();
    // The command's bitmap when it has one (the control's own is dropped then), else the
    // control's own, loaded from the host library on first use; none without either.
    platform::BitmapHandle GetBitmap();
    platform::ColorRef GetTransparentColor();
    unsigned GetFlags() const { return flags_; }
    int GetDisplayFlags() const { return displayFlags_; }
    int GetId() const { return id_; }
    ToolBarWindowC* GetOwner() const { return owner_; }

    void OnSensitiveChanged() override {}
    void OnBitmapChanged() override {}
    void OnToolTipChanged() override {}
    void OnTextChanged() override {}
    void OnSelectionChanged() override {}
    void OnStateChanged() override {}

protected:
    // Called after the flags changed; window kinds show or hide their window.
    virtual void OnFlagsChanged() {}
    bool IsSensitive() const;
    void DropOwnBitmap();

    ToolBarWindowC* owner_ = nullptr;
    platform::MenuHandle menu_ = nullptr;
    CommandI* command_ = nullptr;
    int displayFlags_ = 0;
    int verticalOffset_ = 0;
    int width_ = 0;
    int height_ = 22;
    unsigned flags_ = 0;
    int bitmapId_ = 0;
    platform::BitmapHandle bitmap_ = nullptr;
    std::string caption_;
    int id_ = 0;
    std::string toolTip_;
};

}  // namespace host
