// Dialog templates: what a dialog is made of, kept as resources of type "DIALOG" in the module
// that owns the dialog, numbered by the dialog's id. A template is an XML document of ours:
//
//   <dialog caption="Download Settings" x="0" y="0" width="340" height="250"
//           style="WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME" font="MS Shell Dlg" size="8">
//     <control id="1068" class="Button" text="Only links to same server"
//              style="BS_AUTOCHECKBOX|WS_TABSTOP" x="7" y="7" width="150" height="10"/>
//     <control id="1" class="Button" text="Download" style="BS_DEFPUSHBUTTON|WS_TABSTOP"
//              x="230" y="228" width="50" height="14"/>
//   </dialog>
//
// The root element is `dialog` and each child element a `control`, in tab order. Positions and
// sizes are dialog units (dialog_units.h), a control's relative to the dialog's client area;
// x and y may be left out (0), width and height may not. `style` and `exstyle` are style bits
// joined with "|", each a number (decimal or 0x hexadecimal) or the name of a window, dialog,
// button, combo box, list box, edit or static style; WS_CHILD and WS_VISIBLE are added to every
// control unless `hidden="true"` is given. `font` and `size` default to "MS Shell Dlg" and 8; a
// control's `class` must be given (the dialog's own is "#32770"); `id` defaults to 0 for a control
// (a static that nothing refers to); `text` and `caption` default to empty.
//
// A template is refused as a whole (none is given) when it is no such document, a number or a
// style name is unknown, a size is missing or not positive, or a control does not lie wholly
// inside the dialog. A control of an unknown class makes the dialog fail when it is made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/module.h"
#include "platform/ui/window.h"

namespace platform {

struct DialogItemTemplateC {
    std::string className;
    std::string text;
    uint32_t id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    RectC rect;  // dialog units, relative to the dialog's client area
};

struct DialogTemplateC {
    std::string caption;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    RectC rect;  // dialog units
    std::string fontFace = "MS Shell Dlg";
    int32_t pointSize = 8;
    std::vector<DialogItemTemplateC> items;
};

// The template written in the text; none when it is refused.
std::optional<DialogTemplateC> ParseDialogTemplate(const std::string& text);

// The template of that id among the module's "DIALOG" resources (the program's for the null
// handle); none when there is no such resource or it is refused.
std::optional<DialogTemplateC> LoadDialogTemplate(ModuleHandle module, uint32_t id);

// The style bits of a text as a template writes them ("WS_CHILD|BS_AUTOCHECKBOX|0x100"); none
// when a part is neither a number nor a known name. The empty text is 0.
std::optional<uint32_t> ParseStyleBits(const std::string& text);

}  // namespace platform
