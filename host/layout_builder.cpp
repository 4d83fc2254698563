/*
 * Builds the toolbar's controls from an XML layout. BuildToolbarFromLayout loads the shipped
 * layout at the context's address, or shows a message label when it cannot. It swaps in the
 * registry's stored copy when that copy still matches, and otherwise saves the shipped layout over
 * it. BuildControls then walks the root's child elements, binds each to a command from the
 * context, and appends it to the toolbar or to a parent menu, recursing into menus.
 * ApplyStoredLayout later re-reads the stored copy and shows or hides the built controls by
 * position, counting elements the same way the build did.
 */
#include "host/layout_builder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/button_control.h"
#include "host/combo_box_control.h"
#include "host/edit_control.h"
#include "host/label_control.h"
#include "host/layout_document.h"
#include "host/menu_control.h"
#include "host/read_only_control.h"
#include "host/separator_control.h"
#include "host/tool_band_context.h"
#include "host/toolbar_window.h"
#include "platform/xml/xml_node.h"

namespace host {

namespace {

constexpr char kNopCommand[] = "ToolBand.Nop";

// Reads only the leading decimal digits and stops at the first other character: "120px" gives 120,
// while "", "-5" and "yes" give 0. Once the value passes 100000000, no further digit is taken,
// which keeps value * 10 + 9 within int: "1234567890123" gives 123456789.
int LeadingNumber(const std::string& text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000000) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// A missing command attribute marks the control as having no command id. "disabled" hides the
// control only when its leading number is non-zero, so "1" hides it and "yes" does not.
unsigned ElementFlags(const platform::XmlNodeC& element) {
    unsigned flags = element.GetAttribute("command").empty() ? kControlNoCommandId : 0;
    flags |= element.GetAttribute("auto-size") == "yes" ? kControlAutoSize : 0;
    flags |= element.GetAttribute("fixed-list") == "yes" ? kControlFixedList : 0;
    flags |= element.GetAttribute("toggle-button") == "yes" ? kControlToggle : 0;
    flags |= LeadingNumber(element.GetAttribute("disabled")) != 0 ? kControlHidden : 0;
    return flags;
}

// The caption is displayed only when it is non-empty and show-caption is "yes". Any non-empty
// image attribute sets the image flag, even one whose leading number is 0.
int ElementDisplayFlags(const platform::XmlNodeC& element) {
    const bool caption =
        !element.GetAttribute("caption").empty() && element.GetAttribute("show-caption") == "yes";
    return (caption ? kDisplayCaption : 0) |
           (element.GetAttribute("image").empty() ? 0 : kDisplayImage);
}

// The kinds that a menu takes as its items.
bool IsMenuItemKind(const std::string& name) {
    return name == "separator" || name == "button" || name == "menu";
}

// Separators are made by the caller, not here. An unknown name gives null, and the caller then
// skips the element. The three text-field kinds take no caption.
ControlC* MakeControl(const std::string& name, CommandI* command, const std::string& caption) {
    if (name == "label") {
        return new LabelControlC(command, caption);
    }
    if (name == "button") {
        return new ButtonControlC(command, caption);
    }
    if (name == "menu") {
        return new MenuControlC(command, caption);
    }
    if (name == "edit") {
        return new EditControlC(command);
    }
    if (name == "read-only") {
        return new ReadOnlyControlC(command);
    }
    if (name == "combo-box") {
        return new ComboBoxControlC(command);
    }
    return nullptr;
}

// The kinds a menu does not take are skipped here rather than built and dropped.
bool BuildControls(ToolBarWindowC* toolbar, ToolBandContextC* context,
                   const platform::XmlNodeC& node, MenuControlC* parent) {
    const std::vector<platform::XmlNodeC> children = node.SelectNodes("child::*");
    for (size_t index = 0; index < children.size(); ++index) {
        const platform::XmlNodeC& element = children[index];
        const std::string name = element.GetName();
        if (parent != nullptr && !IsMenuItemKind(name)) {
            continue;  // a menu takes no other control, and would leave it to the caller
        }
        ControlC* control = nullptr;
        if (name == "separator") {
            control = new SeparatorControlC;
            control->SetFlags(static_cast<int>(ElementFlags(element)));
        } else {
            const std::string id = element.GetAttribute("command");
            // An element without a command is bound to the Nop command. When the context has no
            // command for the id, or the name is unknown, no control is made and the element is
            // skipped.
            CommandI* command = context->GetCommand(id.empty() ? kNopCommand : id.c_str());
            control = command != nullptr
                          ? MakeControl(name, command, element.GetAttribute("caption"))
                          : nullptr;
            if (control == nullptr) {
                continue;
            }
            const int displayFlags = ElementDisplayFlags(element);
            unsigned flags = ElementFlags(element);
            // The logo menu must be the first top-level element, a menu with no command attribute
            // and none of auto-size, fixed-list or toggle-button, displaying only an image. Its
            // flags are then replaced outright, so any "disabled" value is dropped.
            if (parent == nullptr && index == 0 && name == "menu" &&
                (flags & ~kControlHidden) == kControlNoCommandId && displayFlags == kDisplayImage) {
                // The logo menu holds Customize and Uninstall: it is never hidden, or nothing
                // would bring it back.
                flags = kControlNoCommandId | kControlLogoMenu;
            }
            control->SetDisplayFlags(displayFlags);
            control->SetFlags(static_cast<int>(flags));
            control->SetWidth(LeadingNumber(element.GetAttribute("width")));
            control->SetBitmapId(LeadingNumber(element.GetAttribute("image")));
            control->SetToolTip(element.GetAttribute("tooltip"));
        }
        // For a sub-menu, adding it to the parent's container runs its CreateInMenu through
        // MenuControlC::InsertItem. That gives it the owner and popup its own items need, so the
        // recursion below must come after this step.
        if (parent != nullptr) {
            parent->GetContainer()->AddControl(control);
        } else {
            toolbar->AppendLayoutControl(control);
        }
        // A failure from a nested menu stops the whole build.
        if (name == "menu" &&
            !BuildControls(toolbar, context, element, static_cast<MenuControlC*>(control))) {
            return false;
        }
    }
    return true;
}

// Whether the element makes a control when built (a known name bound to a known command).
bool MakesControl(const platform::XmlNodeC& element, ToolBandContextC* context) {
    const std::string name = element.GetName();
    if (name == "separator") {
        return true;
    }
    if (name != "label" && name != "button" && name != "menu" && name != "edit" &&
        name != "read-only" && name != "combo-box") {
        return false;
    }
    const std::string id = element.GetAttribute("command");
    return context->GetCommand(id.empty() ? kNopCommand : id.c_str()) != nullptr;
}

// The message stands alone: no command's text (a plug-in may give "ToolBand.Nop" one) hides it.
void ShowMessageLabel(ToolBarWindowC* toolbar, const char* format, const std::string& address) {
    // snprintf truncates a message longer than 2047 characters. The label has no command, so only
    // this caption is ever shown.
    std::vector<char> text(2048);
    std::snprintf(text.data(), text.size(), format, address.c_str());
    auto* label = new LabelControlC(nullptr, text.data());
    toolbar->AppendLayoutControl(label);
}

}  // namespace

// Returns false only for a missing address or a missing namespaced root. A layout that cannot be
// loaded still returns true, because the toolbar then shows the message label instead.
bool BuildToolbarFromLayout(ToolBarWindowC* toolbar, ToolBandContextC* context) {
    const std::string address = context->GetLayoutUrl();
    if (address.empty()) {
        return false;
    }
    LayoutLoadFailure failure = LayoutLoadFailure::kNone;
    platform::XmlDocumentC layout = LoadLayoutDocument(address, &failure);
    if (!layout) {
        ShowMessageLabel(toolbar,
                         failure == LayoutLoadFailure::kNoDocument
                             ? "Can't find XML document %s."
                             : "Unable to parse XML document %s.",
                         address);
        return true;
    }
    platform::HKEY root = nullptr;
    std::string key;
    std::string valueName;
    context->GetSettingsKey(&root, &key, &valueName);
    platform::XmlDocumentC stored = ReadStoredLayout(root, key, valueName);
    // Taking the stored copy keeps the user's "disabled" choices, since IsSameLayout ignores that
    // attribute. When the copies differ, the shipped layout overwrites the stored one, the earlier
    // choices are lost, and a failed save is not reported.
    if (stored && IsSameLayout(layout, stored)) {
        layout = stored;
    } else {
        SaveStoredLayout(layout, root, key, valueName);
    }
    const platform::XmlNodeC rootElement = layout.SelectSingleNode(kLayoutRootPath);
    return rootElement && BuildControls(toolbar, context, rootElement, nullptr);
}

// The first element is skipped, matching the logo menu exemption in BuildControls: both test the
// element index, not the control index.
bool ApplyStoredLayout(ToolBarWindowC* toolbar, ToolBandContextC* context) {
    platform::HKEY root = nullptr;
    std::string key;
    std::string valueName;
    context->GetSettingsKey(&root, &key, &valueName);
    const platform::XmlDocumentC stored = ReadStoredLayout(root, key, valueName);
    const platform::XmlNodeC rootElement =
        stored ? stored.SelectSingleNode(kLayoutRootPath) : platform::XmlNodeC();
    if (!rootElement) {
        return false;
    }
    const std::vector<platform::XmlNodeC> children = rootElement.SelectNodes("child::*");
    int controlIndex = 0;
    for (size_t index = 0; index < children.size(); ++index) {
        // Only elements that BuildControls turned into top-level controls advance controlIndex.
        // For the elements separator, unknown-command button, label, controlIndex goes 0, then the
        // button is skipped, then the label is 1.
        if (!MakesControl(children[index], context)) {
            continue;
        }
        if (index > 0) {
            toolbar->ShowControl(controlIndex,
                                 LeadingNumber(children[index].GetAttribute("disabled")) == 0);
        }
        ++controlIndex;
    }
    return true;
}

}  // namespace host
