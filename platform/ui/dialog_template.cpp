/*
 * Turns dialog-template XML into a DialogTemplateC: the root dialog element gives the position,
 * size, point size, styles, caption and font, and each child control element gives one
 * DialogItemTemplateC. Numbers are decimal or 0x hex, and style attributes are '|'-joined names
 * from one shared table or plain numbers. Checking is strict: one bad attribute or control makes
 * the whole parse give none. LoadDialogTemplate finds the text among a module's DIALOG resources
 * by id and hands it to ParseDialogTemplate.
 */
#include "platform/ui/dialog_template.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "platform/base/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/static_control.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_messages.h"
#include "platform/xml/xml_document.h"

namespace platform {

namespace {

const std::unordered_map<std::string_view, uint32_t>& StyleNames() {
    // The map is allocated once and never freed, so lookups stay valid during static destruction,
    // and its keys view string literals. Names match exactly, case included, and any name works in
    // either style attribute: a WS_EX_ name in "style" puts its bits in the window style.
    static const auto* names = new std::unordered_map<std::string_view, uint32_t>{
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_MAXIMIZE", WS_MAXIMIZE},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
        {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
        {"WS_EX_TOPMOST", WS_EX_TOPMOST},
        {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
        {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
        {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
        {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
        {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP},
        {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
        {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
        {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
        {"DS_3DLOOK", DS_3DLOOK},
        {"DS_FIXEDSYS", DS_FIXEDSYS},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_NOIDLEMSG", DS_NOIDLEMSG},
        {"DS_CONTROL", DS_CONTROL},
        {"DS_CENTER", DS_CENTER},
        {"DS_SHELLFONT", DS_SHELLFONT},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_NOTIFY", BS_NOTIFY},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
        {"CBS_SORT", CBS_SORT},
        {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
        {"LBS_HASSTRINGS", LBS_HASSTRINGS},
        {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_UPPERCASE", ES_UPPERCASE},
        {"ES_LOWERCASE", ES_LOWERCASE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_NOHIDESEL", ES_NOHIDESEL},
        {"ES_READONLY", ES_READONLY},
        {"ES_WANTRETURN", ES_WANTRETURN},
        {"ES_NUMBER", ES_NUMBER},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_BITMAP", SS_BITMAP},
        {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_NOTIFY", SS_NOTIFY},
        {"SS_CENTERIMAGE", SS_CENTERIMAGE},
        {"SS_SUNKEN", SS_SUNKEN},
    };
    return *names;
}

std::string_view Trim(std::string_view text) {
    // Strips spaces, tabs, CR and LF at both ends; blank text gives an empty view.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole number in decimal, or in hexadecimal after "0x"; none for anything else.
std::optional<int64_t> ParseNumber(std::string_view text) {
    text = Trim(text);
    int base = 10;
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // "0x" alone is too short for hex, so it is read as decimal and fails on the 'x'; "-0x10"
    // gives -16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Only the magnitude is limited to 32 bits unsigned, so "-0xFFFFFFFF" passes here and the
    // caller's range decides. Empty text, as after a lone '-', fails.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// The attribute as a number; `fallback` when it is absent, none when it is no number or out of
// the range.
std::optional<int64_t> NumberAttribute(const XmlNodeC& element, const char* name,
                                       std::optional<int64_t> fallback, int64_t low, int64_t high) {
    // A std::nullopt fallback makes the attribute required, and a present but empty attribute is
    // no number and fails.
    if (!element.HasAttribute(name)) {
        return fallback;
    }
    const std::optional<int64_t> value = ParseNumber(element.GetAttribute(name));
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return value;
}

// With x and width each at most 0x7FFF, right stays at most 0xFFFE, well within int32.
constexpr int64_t kMaxUnits = 0x7FFF;

// The position and size of a dialog or control; none when they are missing or out of range.
std::optional<RectC> ReadRect(const XmlNodeC& element) {
    const auto x = NumberAttribute(element, "x", 0, -kMaxUnits, kMaxUnits);
    const auto y = NumberAttribute(element, "y", 0, -kMaxUnits, kMaxUnits);
    const auto width = NumberAttribute(element, "width", std::nullopt, 1, kMaxUnits);
    const auto height = NumberAttribute(element, "height", std::nullopt, 1, kMaxUnits);
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    // Right and bottom are the far edges: x 10 with width 50 gives left 10 and right 60.
    return RectC{static_cast<int32_t>(*x), static_cast<int32_t>(*y),
                 static_cast<int32_t>(*x + *width), static_cast<int32_t>(*y + *height)};
}

bool ReadStyles(const XmlNodeC& element, uint32_t* style, uint32_t* exStyle) {
    // Blank text gives 0 bits, and the outputs are written only when both attributes parse.
    const std::optional<uint32_t> bits = ParseStyleBits(element.GetAttribute("style"));
    const std::optional<uint32_t> exBits = ParseStyleBits(element.GetAttribute("exstyle"));
    if (!bits || !exBits) {
        return false;
    }
    *style = *bits;
    *exStyle = *exBits;
    return true;
}

// A combo box's height counts its dropped list, which may reach past the dialog: only its top
// has to lie inside.
bool Inside(const std::string& className, const RectC& inner, const RectC& dialog) {
    const bool dropsDown = EqualNoCase(className, "ComboBox");
    // Control rects count from the client origin, so they are checked against the dialog's width
    // and height, not its position. For a 100 by 50 dialog, a combo box from top 40 to bottom 140
    // passes, while an edit with bottom 51 fails. The class match ignores case.
    return inner.left >= 0 && inner.top >= 0 && inner.right <= dialog.Width() &&
           (dropsDown ? inner.top < dialog.Height() : inner.bottom <= dialog.Height());
}

std::optional<DialogItemTemplateC> ReadItem(const XmlNodeC& element, const RectC& dialogRect) {
    DialogItemTemplateC item;
    item.className = element.GetAttribute("class");
    item.text = element.GetAttribute("text");
    const auto id = NumberAttribute(element, "id", 0, 0, 0xFFFF);
    const std::optional<RectC> rect = ReadRect(element);
    const std::string hidden = element.GetAttribute("hidden");
    // All attributes are read first and checked in one test, where ReadStyles runs only if the
    // earlier checks pass. The id defaults to 0 and must fit 16 bits, and hidden may be absent,
    // "true" or "false".
    if (element.GetName() != "control" || item.className.empty() || !id || !rect ||
        !Inside(item.className, *rect, dialogRect) ||
        !ReadStyles(element, &item.style, &item.exStyle) ||
        (!hidden.empty() && hidden != "true" && hidden != "false")) {
        return std::nullopt;
    }
    item.id = static_cast<uint32_t>(*id);
    item.rect = *rect;
    // WS_CHILD is always added, and WS_VISIBLE unless hidden is "true"; a WS_VISIBLE written in
    // the style attribute stays even then.
    item.style |= WS_CHILD | (hidden == "true" ? 0 : WS_VISIBLE);
    return item;
}

}  // namespace

std::optional<uint32_t> ParseStyleBits(const std::string& text) {
    uint32_t bits = 0;
    std::string_view rest(text);
    if (Trim(rest).empty()) {
        return 0u;
    }
    while (true) {
        const size_t bar = rest.find('|');
        // substr with npos takes the rest when no bar is left. An empty part, as in "WS_CHILD|",
        // matches neither a name nor a number and fails the whole text.
        const std::string_view part = Trim(rest.substr(0, bar));
        const auto named = StyleNames().find(part);
        if (named != StyleNames().end()) {
            bits |= named->second;
        } else if (const std::optional<int64_t> number = ParseNumber(part);
                   number && *number >= 0) {
            bits |= static_cast<uint32_t>(*number);
        } else {
            return std::nullopt;
        }
        if (bar == std::string_view::npos) {
            return bits;
        }
        rest.remove_prefix(bar + 1);
    }
}

std::optional<DialogTemplateC> ParseDialogTemplate(const std::string& text) {
    const XmlDocumentC document = XmlDocumentC::Create();
    if (!document.LoadXml(text)) {
        return std::nullopt;
    }
    const XmlNodeC root = document.GetDocumentElement();
    if (!root || root.GetName() != "dialog") {
        return std::nullopt;
    }
    DialogTemplateC dialog;
    const std::optional<RectC> rect = ReadRect(root);
    // The point size defaults to 8 and must lie in 1..72.
    const auto size = NumberAttribute(root, "size", 8, 1, 72);
    if (!rect || !size || !ReadStyles(root, &dialog.style, &dialog.exStyle)) {
        return std::nullopt;
    }
    dialog.rect = *rect;
    dialog.pointSize = static_cast<int32_t>(*size);
    dialog.caption = root.GetAttribute("caption");
    // fontFace is set only when the attribute is present; otherwise it keeps the value
    // DialogTemplateC starts with.
    if (root.HasAttribute("font")) {
        dialog.fontFace = root.GetAttribute("font");
    }
    // Children become items in document order, each checked against the dialog's own size. Any
    // child that is not a valid control element, whatever its name, rejects the whole template.
    for (const XmlNodeC& element : root.GetChildElements()) {
        std::optional<DialogItemTemplateC> item = ReadItem(element, dialog.rect);
        if (!item) {
            return std::nullopt;
        }
        dialog.items.push_back(std::move(*item));
    }
    return dialog;
}

std::optional<DialogTemplateC> LoadDialogTemplate(ModuleHandle module, uint32_t id) {
    const std::optional<std::string_view> bytes = FindResource(module, "DIALOG", id);
    if (!bytes) {
        return std::nullopt;
    }
    // The resource bytes are copied into a string for the parser, and a missing resource or a bad
    // template both give none.
    return ParseDialogTemplate(std::string(*bytes));
}

}  // namespace platform
