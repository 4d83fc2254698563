// The toolbar as a plug-in sees it (ToolBarI), what holds controls (ControlContainerI: the
// toolbar and every menu control) and one control (ControlI), with the control types and flags.
#pragma once

#include "host/host_export.h"
#include "platform/base/shared_string.h"
#include "platform/base/window_handle.h"

namespace host {

class CommandI;
class ControlI;
class ControlPointerSetC;

// Control types, the result of ControlI::GetType.
enum ControlType {
    kControlSeparator = 0,
    kControlLabel = 1,
    kControlButton = 2,
    kControlEdit = 3,
    kControlReadOnly = 4,
    kControlComboBox = 5,
    kControlMenu = 6,
};

// Control flags: ControlI::SetFlags ORs bits in; kControlFlagsClear clears them all.
inline constexpr int kControlFlagsClear = -1;
inline constexpr unsigned kControlAutoSize = 0x00000001;   // takes a share of spare width
inline constexpr unsigned kControlFixedList = 0x00000002;  // a combo box without an edit field
inline constexpr unsigned kControlLogoMenu = 0x00000004;   // the toolbar's first menu
inline constexpr unsigned kControlToggle = 0x00000008;     // shows the command's state
inline constexpr unsigned kControlAddedAtRunTime = 0x20000000;
inline constexpr unsigned kControlNoCommandId = 0x40000000;  // bound to "ToolBand.Nop", or none
inline constexpr unsigned kControlHidden = 0x80000000;

// Display flags.
inline constexpr int kDisplayCaption = 0x1;  // the caption next to the image
inline constexpr int kDisplayImage = 0x2;    // the control has an image

class FM_HOST_API ControlContainerI {
public:
    virtual void AddControl(ControlI* control) = 0;
    virtual void InsertBefore(ControlI* control, ControlI* reference) = 0;
    virtual void InsertAfter(ControlI* control, ControlI* reference) = 0;
    // Deletes every control, each detached from its command first.
    virtual void RemoveAll() = 0;
    virtual void RemoveControl(ControlI* control) = 0;
    virtual void FindByCommandId(const char* id, ControlPointerSetC* found) = 0;
    virtual void FindByText(platform::CStringC text, ControlPointerSetC* found) = 0;
    virtual void FindByBitmapId(int id, ControlPointerSetC* found) = 0;
    virtual void GetAll(ControlPointerSetC* found) = 0;

protected:
    ~ControlContainerI() = default;
};

class FM_HOST_API ControlI {
public:
    virtual ~ControlI() = default;
    virtual int GetType() = 0;
    // The host's own control object.
    virtual void* GetControlImpl() = 0;
    virtual void SetDisplayFlags(int flags) = 0;
    virtual void SetFlags(int flags) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual void SetBitmapId(int id) = 0;
    virtual void SetToolTip(platform::CStringC text) = 0;
    // A menu control's own container; null for every other kind.
    virtual ControlContainerI* GetContainer() = 0;
    virtual CommandI* GetCommand() = 0;
    // The control's child window, or none.
    virtual platform::WindowHandle GetWnd() = 0;
};

class FM_HOST_API ToolBarI {
public:
    virtual ~ToolBarI() = default;
    virtual platform::WindowHandle GetWnd() = 0;
    // Gives the focus to the first control that takes it; false when none does.
    virtual bool FocusFirstControl() = 0;
    virtual bool HasFocus() = 0;
    virtual ControlContainerI* GetContainer() = 0;
    // Gives the band of that class id a row of its own and has the browser show it.
    virtual void ShowBand(const char* classId) = 0;
    // The same window as GetWnd.
    virtual platform::WindowHandle GetToolBarWnd() = 0;
};

}  // namespace host
