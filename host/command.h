// Commands: what a toolbar control shows and what it calls when the user acts on it. CommandI
// is the interface the host's controls use; CommandC is the base of every command, the host's
// and the plug-ins'. Its storage is made, changed and freed only by the host library's code,
// also for a plug-in's subclass.
#pragma once

#include <string>
#include <vector>

#include "host/host_export.h"
#include "platform/base/shared_string.h"
#include "platform/base/window_handle.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/color.h"

namespace platform {
class WebBrowserI;
}

namespace host {

class ToolBandContextC;

class CommandObserverI;
class ControlI;

class FM_HOST_API CommandI {
public:
    // The items of a command shown as a list, in display order, and the selected index (-1:
    // none). It lives inside its command.
    struct ItemList {
        std::vector<platform::CStringC> items;
        int selected = -1;
    };

    virtual ~CommandI() = default;
    virtual void AttachObserver(CommandObserverI* observer) = 0;
    virtual void DetachObserver(CommandObserverI* observer) = 0;

    // What controls call.
    virtual void DoExecute() = 0;
    virtual void DoApply(platform::CStringC text) = 0;
    virtual void DoDropDown() = 0;
    virtual void DoUpdateText(platform::CStringC text) = 0;
    virtual void DoCancelDropDown() = 0;
    virtual void DoMouseOver(ControlI* control) = 0;
    virtual void DoMouseOut(ControlI* control) = 0;

    virtual bool IsSensitive() = 0;
    virtual int GetBitmapId() = 0;
    virtual platform::BitmapHandle GetBitmap() = 0;
    virtual platform::ColorRef GetTransparentColor() = 0;
    virtual platform::CStringC GetText() = 0;
    virtual platform::CStringC GetToolTip() = 0;
    virtual const ItemList* GetItemList() = 0;
    virtual const char* GetFlags() = 0;
    virtual int GetState() = 0;

    // What a concrete command overrides to react.
    virtual void Execute() = 0;
    virtual void Apply(platform::CStringC text) = 0;
    virtual void DropDown() = 0;
    virtual void CancelDropDown() = 0;
    virtual void MouseOver(ControlI* control) = 0;
    virtual void MouseOut(ControlI* control) = 0;
};

class FM_HOST_API CommandC : public CommandI {
public:
    // The colour drawn transparent in a command's bitmap unless it says otherwise.
    static constexpr platform::ColorRef kDefaultTransparentColor = 0x00E2F0F0;

    CommandC();
    // A copy holds a bitmap of its own (a copy of the other's).
    CommandC(const CommandC& other);
    CommandC& operator=(const CommandC& other);
    // Deletes the bitmap the command holds.
    ~CommandC() override;

    void AttachObserver(CommandObserverI* observer) override;
    void DetachObserver(CommandObserverI* observer) override;

    // The state toggles (1 when it was not 1, else 0) before Execute runs; then observers hear
    // of the state. Inside the host's activation context.
    void DoExecute() override;
    // The text becomes `text`, the selection the first item equal to it (unchanged when none
    // is); Apply gets a copy; then each observer hears of the selection and of the text.
    void DoApply(platform::CStringC text) override;
    void DoDropDown() override;
    // The text becomes `text` without telling anybody (typing in an edit field).
    void DoUpdateText(platform::CStringC text) override;
    void DoCancelDropDown() override;
    void DoMouseOver(ControlI* control) override;
    void DoMouseOut(ControlI* control) override;

    bool IsSensitive() override;
    int GetBitmapId() override;
    platform::BitmapHandle GetBitmap() override;
    platform::ColorRef GetTransparentColor() override;
    platform::CStringC GetText() override;
    platform::CStringC GetToolTip() override;
    const ItemList* GetItemList() override;
    const char* GetFlags() override;
    int GetState() override;

    void Execute() override;
    void Apply(platform::CStringC text) override;
    void DropDown() override;
    void CancelDropDown() override;
    void MouseOver(ControlI* control) override;
    void MouseOut(ControlI* control) override;

    // Stores the three, then calls Initialized. A command given a context reaches the browser
    // and the frame through it, so that it follows the band from site to site.
    virtual void Initialize(ToolBandContextC* context, platform::WebBrowserI* browser,
                            platform::WindowHandle frame);
    virtual void Initialized();

    void SetId(const char* id);
    // Empty when none was set.
    const char* GetId() const;
    void SetSensitive(bool sensitive);
    // Loads the bitmap of that number from the host library's resources when the number or the
    // colour changed; an unknown number leaves the command without a bitmap.
    void SetBitmapId(int id, platform::ColorRef transparent = kDefaultTransparentColor);
    // The command takes the bitmap and deletes the one it held before.
    void SetBitmap(platform::BitmapHandle bitmap,
                   platform::ColorRef transparent = kDefaultTransparentColor);
    void SetText(platform::CStringC text);
    void SetToolTip(platform::CStringC text);
    void ClearItemList();
    // Inserts before the item at `position`: -1 or a position at or past the end appends, 0 or
    // less (but not -1) inserts at the front. Nobody is told.
    void AddItem(platform::CStringC item, int position);
    // The text becomes the item at `index` when there is one.
    void SetSelected(int index);
    void SetFlags(const char* flags);
    void SetState(int state);

protected:
    ToolBandContextC* GetContext() const { return context_; }
    // The context's current browser and frame, or those given to Initialize without a context.
    platform::WebBrowserI* GetBrowser() const;
    platform::WindowHandle GetFrame() const;

private:
    template <typename Notify>
    void NotifyObservers(Notify notify);
    void ReplaceBitmap(platform::BitmapHandle bitmap);

    std::vector<CommandObserverI*> observers_;
    std::string id_;
    bool sensitive_ = false;
    int bitmapId_ = 0;
    platform::BitmapHandle bitmap_ = nullptr;
    platform::ColorRef transparentColor_ = kDefaultTransparentColor;
    platform::CStringC text_;
    platform::CStringC toolTip_;
    ItemList itemList_;
    std::string flags_;
    int state_ = 0;
    ToolBandContextC* context_ = nullptr;
    platform::WebBrowserI* browser_ = nullptr;
    platform::WindowHandle frame_ = nullptr;
};

}  // namespace host
