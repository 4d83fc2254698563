// The toolbar window: a "ToolbarWindow32" below the reflection window that holds the controls
// in order, gives each an id, turns each visible control into a toolbar button, lays them out
// across the band's width and routes clicks and drop-downs back to them. It subclasses the
// band's rebar for the toolbar's messages that reach it (rebar_subclass.h) until the toolbar
// window goes. The object lives as long as its window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/toolbar.h"
#include "platform/ui/custom_draw.h"
#include "platform/ui/font.h"
#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

namespace platform {
class InputObjectI;
class InputObjectSiteI;
class WebBrowserI;
}  // namespace platform

namespace host {

class ControlC;
struct ToolbarCommandPlaceC;

class ToolBarWindowC : public ToolBarI, public ControlContainerI {
public:
    // A toolbar in `reflection` (made by CreateReflectionWindow); null when its window cannot
    // be made.
    static ToolBarWindowC* Create(platform::WebBrowserI* browser, platform::WindowHandle reflection,
                                  platform::InputObjectI* band, platform::InputObjectSiteI* site);
    // The reflection window: a plain child of `parent` that hands the toolbar's commands and
    // notifications to the toolbar.
    static platform::WindowHandle CreateReflectionWindow(platform::WindowHandle parent);

    ~ToolBarWindowC() override;

    platform::WindowHandle GetWnd() override { return window_; }
    bool FocusFirstControl() override;
    bool HasFocus() override;
    ControlContainerI* GetContainer() override { return this; }
    void ShowBand(const char* classId) override;
    platform::WindowHandle GetToolBarWnd() override { return window_; }

    void AddControl(ControlI* control) override;
    void InsertBefore(ControlI* control, ControlI* reference) override;
    void InsertAfter(ControlI* control, ControlI* reference) override;
    void RemoveAll() override;
    void RemoveControl(ControlI* control) override;
    void FindByCommandId(const char* id, ControlPointerSetC* found) override;
    void FindByText(platform::CStringC text, ControlPointerSetC* found) override;
    void FindByBitmapId(int id, ControlPointerSetC* found) override;
    void GetAll(ControlPointerSetC* found) override;

    // Appends a control of the layout (not marked as added at run time).
    void AppendLayoutControl(ControlC* control);
    // Shows or hides the layout's control at `index` (counting only the layout's controls).
    void ShowControl(int index, bool show);
    // Lays out once after a burst of changes.
    void PostRelayout();
    // A control id that no control holds: command messages carry 16 bits of it, and 0xFFFF is
    // the labels', so once the ids up to 0xFFFE were given out, the lowest free one is taken
    // again. 0 when every one is held.
    int TakeNextId();
    // The control (or menu item) with the id; null for none.
    ControlC* FindControl(int id);
    // Tells the band's site that the focus entered or left the toolbar.
    void NotifyFocus(bool hasFocus);
    // The toolbar button's image index for `control`, with `reuse` an equal image already in
    // the list; -2 for none (and for the logo menu, which custom draw paints).
    int GetImageIndex(ControlC* control, bool reuse);

private:
    ToolBarWindowC(platform::WebBrowserI* browser, platform::InputObjectI* band,
                   platform::InputObjectSiteI* site);

    void Insert(size_t position, ControlC* control);
    void InsertButton(ControlC* control);
    void DeleteButton(ControlC* control);
    int VisibleBefore(size_t position) const;
    void Layout(int width);
    ptrdiff_t IndexOf(ControlI* control) const;
    void SetBandStyle(uint32_t style, bool setIdealWidth, int idealWidth);
    // Calls `visit` with every control bound to a command and the id of the menu whose entry it
    // is (0 for a control of the toolbar), each control before its menu's entries, until
    // `visit` returns true; true then.
    bool VisitCommandControls(
        const std::function<bool(ControlC* control, const char* command, int menuId)>& visit);
    // For the window's text print: a line "command ID COMMAND" for every control bound to a
    // command, with " in menu ID" for an entry of a menu control.
    void DescribeCommands(const std::string& indent, std::string* out);
    // WM_FM_FIND_COMMAND (toolbar_command_query.h): the first control bound to the command.
    bool FindCommandPlace(const char* command, ToolbarCommandPlaceC* place);
    void Click(int id);
    void DropDown(int id);
    intptr_t OnToolBarMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool OnRebarMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);
    intptr_t OnNotify(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                      intptr_t lParam);
    void Destroy();
    intptr_t OnCustomDraw(const platform::NmCustomDrawC& draw);
    // The logo menu's width: that of a drop-down button showing the logo, less 8; -1 without
    // a bitmap.
    int LogoWidth(ControlC* control);

    platform::InputObjectI* band_;
    platform::InputObjectSiteI* site_;
    platform::WebBrowserI* browser_;
    std::vector<std::unique_ptr<ControlC>> controls_;
    int nextId_ = 1;
    bool relayoutPosted_ = false;
    platform::WindowHandle window_ = nullptr;
    platform::WindowHandle reflection_ = nullptr;
    platform::WindowHandle rebar_ = nullptr;
    // A copy of the font the toolbar window had at creation, for the controls' windows.
    platform::FontHandle font_ = nullptr;
    int logoBitmapId_ = 0;
    platform::ImageListHandle logoImages_ = nullptr;
    platform::WindowProc toolbarProc_;
};

}  // namespace host
