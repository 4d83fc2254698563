/*
 * Implements a toolbar control in which each window keeps a ToolbarStateC holding its buttons, the
 * hot and pressed indices, image lists, tooltip and sizing settings. OnToolbarWindowMessage tries
 * button messages first, then toolbar-wide settings, then window messages, then the common ones.
 * Every change that can affect geometry calls Relayout, which lays the buttons out and keeps the
 * tooltip's tool rectangles in step. Mouse input runs through SetHot, ButtonDown and ButtonUp. The
 * parent, or the window set by TB_SETPARENT, hears of hot changes, drop-downs, clicks and painting
 * stages through notifications and WM_COMMAND.
 */
#include "platform/ui/toolbar.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/base/messages.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/toolbar_layout.h"
#include "platform/ui/tooltip.h"

namespace platform {

namespace {

// Mouse positions arrive packed like a size, so the size decoding serves for points too.
PointC PointFromParam(intptr_t value) {
    const SizeC size = SizeFromParam(value);
    return {size.cx, size.cy};
}

// Half-open: a point on the right or bottom edge is outside, so two touching buttons never both
// contain it.
bool Contains(const RectC& rect, PointC point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// A window set by TB_SETPARENT takes notifications in place of the real parent.
WindowHandle NotifyTarget(WindowHandle toolbar, const ToolbarStateC& state) {
    return state.notify != nullptr ? state.notify : GetParent(toolbar);
}

// Stamps the header with the toolbar's handle and id before sending, and gives back the target's
// answer, which callers read as a refusal or as custom-draw flags.
intptr_t Notify(WindowHandle toolbar, const ToolbarStateC& state, NotifyHeaderC* header) {
    header->windowFrom = toolbar;
    header->idFrom = GetWindowId(toolbar);
    return SendMessage(NotifyTarget(toolbar, state), WM_NOTIFY, header->idFrom,
                       reinterpret_cast<intptr_t>(header));
}

// Compares only the low 32 bits of the id. With duplicate commands the first button wins, and -1
// means none.
int32_t IndexOfCommand(const ToolbarStateC& state, uintptr_t id) {
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        if (static_cast<uint32_t>(state.buttons[i].button.command) == static_cast<uint32_t>(id)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The pointer is into the button vector, so any insertion or deletion can leave it dangling.
ToolbarButtonC* ButtonOfCommand(ToolbarStateC& state, uintptr_t id) {
    const int32_t index = IndexOfCommand(state, id);
    return index < 0 ? nullptr : &state.buttons[index];
}

ToolbarButtonC* ButtonAt(ToolbarStateC& state, uintptr_t index) {
    return index < state.buttons.size() ? &state.buttons[index] : nullptr;
}

bool IsSeparator(const ToolbarButtonC& button) {
    return (button.button.style & BTNS_SEP) != 0;
}

// Lays the buttons out again and moves each button's tool to its rectangle.
void Relayout(WindowHandle toolbar, ToolbarStateC& state) {
    LayOutButtons(state, GetWindowStyle(toolbar));
    if (state.tooltip == nullptr) {
        return;
    }
    for (const ToolbarButtonC& button : state.buttons) {
        // Separators get no tool in AddTool, so they are skipped here too.
        if (!IsSeparator(button)) {
            ToolInfoC tool;
            tool.window = toolbar;
            tool.id = static_cast<uint32_t>(button.button.command);
            tool.rect = button.rect;
            SendMessage(state.tooltip, TTM_NEWTOOLRECT, 0, reinterpret_cast<intptr_t>(&tool));
        }
    }
}

void AddTool(WindowHandle toolbar, const ToolbarStateC& state, const ToolbarButtonC& button) {
    if (state.tooltip == nullptr || IsSeparator(button)) {
        return;
    }
    ToolInfoC tool;
    tool.window = toolbar;
    tool.id = static_cast<uint32_t>(button.button.command);
    // No text is stored in the tool; a TTN_GETDISPINFO from this toolbar's tooltip is answered by
    // TooltipText.
    tool.textCallback = true;
    SendMessage(state.tooltip, TTM_ADDTOOL, 0, reinterpret_cast<intptr_t>(&tool));
}

void RemoveTool(WindowHandle toolbar, const ToolbarStateC& state, const ToolbarButtonC& button) {
    if (state.tooltip == nullptr || IsSeparator(button)) {
        return;
    }
    ToolInfoC tool;
    tool.window = toolbar;
    tool.id = static_cast<uint32_t>(button.button.command);
    SendMessage(state.tooltip, TTM_DELTOOL, 0, reinterpret_cast<intptr_t>(&tool));
}

bool InsertButton(WindowHandle toolbar, ToolbarStateC& state, size_t index,
                  const TbButtonC& button) {
    ToolbarButtonC entry;
    entry.button = button;
    // An inserted button starts unpressed, whatever its given state says.
    entry.button.state &= static_cast<uint8_t>(~TBSTATE_PRESSED);
    // An index past the end appends.
    index = std::min(index, state.buttons.size());
    state.buttons.insert(state.buttons.begin() + static_cast<ptrdiff_t>(index), entry);
    // Hot and pressed indices at or after the insertion point move up one, so with hot at 2,
    // inserting at 1 makes it 3. Layout is left to the caller.
    for (int32_t* mark : {&state.hot, &state.pressed}) {
        if (*mark >= static_cast<int32_t>(index)) {
            ++*mark;
        }
    }
    AddTool(toolbar, state, entry);
    return true;
}

bool DeleteButton(WindowHandle toolbar, ToolbarStateC& state, uintptr_t index) {
    if (index >= state.buttons.size()) {
        return false;
    }
    // The tool is removed while the button still exists, because the tool's id is the button's
    // command.
    RemoveTool(toolbar, state, state.buttons[index]);
    state.buttons.erase(state.buttons.begin() + static_cast<ptrdiff_t>(index));
    // A mark on the deleted button is cleared, and marks past it move down, so pressed at 4
    // becomes 3 when button 2 is deleted.
    for (int32_t* mark : {&state.hot, &state.pressed}) {
        if (*mark == static_cast<int32_t>(index)) {
            *mark = -1;
        } else if (*mark > static_cast<int32_t>(index)) {
            --*mark;
        }
    }
    return true;
}

// Sets or clears one state bit of the button with that id.
intptr_t ChangeState(WindowHandle toolbar, ToolbarStateC& state, uintptr_t id, uint8_t bit,
                     bool set) {
    ToolbarButtonC* button = ButtonOfCommand(state, id);
    if (button == nullptr) {
        return 0;
    }
    const uint8_t before = button->button.state;
    button->button.state = set ? (before | bit) : (before & static_cast<uint8_t>(~bit));
    // Only hiding or showing changes the layout, so other bits, and changes that set a bit already
    // set, skip it.
    if (bit == TBSTATE_HIDDEN && before != button->button.state) {
        Relayout(toolbar, state);
    }
    return 1;
}

intptr_t GetInfo(ToolbarStateC& state, uintptr_t key, TbButtonInfoC* info) {
    if (info == nullptr) {
        return -1;
    }
    // With TBIF_BYINDEX the key is an index, checked against the count; otherwise it is a command
    // id.
    const int32_t index = (info->mask & TBIF_BYINDEX) != 0
                              ? (key < state.buttons.size() ? static_cast<int32_t>(key) : -1)
                              : IndexOfCommand(state, key);
    if (index < 0) {
        return -1;
    }
    const ToolbarButtonC& button = state.buttons[index];
    if ((info->mask & TBIF_COMMAND) != 0)
        info->command = button.button.command;
    if ((info->mask & TBIF_IMAGE) != 0)
        info->image = button.button.bitmap;
    if ((info->mask & TBIF_STATE) != 0)
        info->state = button.button.state;
    if ((info->mask & TBIF_STYLE) != 0)
        info->style = button.button.style;
    if ((info->mask & TBIF_LPARAM) != 0)
        info->param = button.button.data;
    // The width reported is the laid-out one, not the cx stored by SetInfo.
    if ((info->mask & TBIF_SIZE) != 0)
        info->cx = static_cast<uint16_t>(button.rect.Width());
    if ((info->mask & TBIF_TEXT) != 0)
        info->text = ButtonText(state, button);
    // The answer is the button's index, or -1 when info is null or the key finds no button.
    return index;
}

intptr_t SetInfo(WindowHandle toolbar, ToolbarStateC& state, uintptr_t key,
                 const TbButtonInfoC* info) {
    if (info == nullptr) {
        return 0;
    }
    ToolbarButtonC* button =
        (info->mask & TBIF_BYINDEX) != 0 ? ButtonAt(state, key) : ButtonOfCommand(state, key);
    if (button == nullptr) {
        return 0;
    }
    const bool newCommand = (info->mask & TBIF_COMMAND) != 0;
    // A tool's id is the command, so the old tool is removed before the command changes and a new
    // one is added after.
    if (newCommand) {
        RemoveTool(toolbar, state, *button);
        button->button.command = info->command;
    }
    if ((info->mask & TBIF_IMAGE) != 0)
        button->button.bitmap = info->image;
    if ((info->mask & TBIF_STATE) != 0)
        button->button.state = info->state;
    if ((info->mask & TBIF_STYLE) != 0)
        button->button.style = info->style;
    if ((info->mask & TBIF_LPARAM) != 0)
        button->button.data = info->param;
    if ((info->mask & TBIF_SIZE) != 0)
        button->cx = info->cx;
    if ((info->mask & TBIF_TEXT) != 0) {
        button->ownText = info->text;
        button->hasOwnText = true;
    }
    if (newCommand) {
        AddTool(toolbar, state, *button);
    }
    // Any field may change the layout, so it is redone whatever the mask held.
    Relayout(toolbar, state);
    return 1;
}

int32_t HitTest(const ToolbarStateC& state, PointC point) {
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const ToolbarButtonC& button = state.buttons[i];
        // Hidden buttons never hit. Separators can, and the callers that act on a hit reject them.
        if ((button.button.state & TBSTATE_HIDDEN) == 0 && Contains(button.rect, point)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Makes another button hot, unless the parent refuses; gives the index hot before.
int32_t SetHot(WindowHandle toolbar, ToolbarStateC& state, int32_t index, uint32_t flags) {
    const int32_t before = state.hot;
    // An index past the end, or one on a separator, means no hot button.
    if (index >= static_cast<int32_t>(state.buttons.size()) ||
        (index >= 0 && IsSeparator(state.buttons[index]))) {
        index = -1;
    }
    if (index == before) {
        return before;
    }
    NmTbHotItemC change;
    change.hdr.code = TBN_HOTITEMCHANGE;
    change.idOld = before >= 0 ? state.buttons[before].button.command : 0;
    change.idNew = index >= 0 ? state.buttons[index].button.command : 0;
    // HICF_ENTERING marks a change coming from no hot button, and HICF_LEAVING one going to none.
    change.flags = flags | (before < 0 ? HICF_ENTERING : 0) | (index < 0 ? HICF_LEAVING : 0);
    // A nonzero answer from the parent refuses the change, and hot stays as it was.
    if (Notify(toolbar, state, &change.hdr) == 0) {
        state.hot = index < static_cast<int32_t>(state.buttons.size()) ? index : -1;
    }
    return before;
}

bool DropDown(WindowHandle toolbar, ToolbarStateC& state, int32_t index) {
    ToolbarButtonC& button = state.buttons[index];
    // The button shows pressed while the parent handles TBN_DROPDOWN.
    button.button.state |= TBSTATE_PRESSED;
    NmToolbarC drop;
    drop.hdr.code = TBN_DROPDOWN;
    drop.item = button.button.command;
    drop.button = button.button;
    drop.buttonRect = button.rect;
    const intptr_t answer = Notify(toolbar, state, &drop.hdr);
    // The parent may have deleted buttons, so the index is checked again and the earlier reference
    // is not used.
    if (ButtonAt(state, index) != nullptr) {
        state.buttons[index].button.state &= static_cast<uint8_t>(~TBSTATE_PRESSED);
    }
    // Only TBDDRET_TREATPRESSED lets the click go on to press the button.
    return answer == TBDDRET_TREATPRESSED;
}

void ButtonDown(WindowHandle toolbar, ToolbarStateC& state, PointC point) {
    const int32_t index = HitTest(state, point);
    if (index < 0) {
        return;
    }
    ToolbarButtonC& button = state.buttons[index];
    if (IsSeparator(button) || (button.button.state & TBSTATE_ENABLED) == 0) {
        return;
    }
    const uint8_t style = button.button.style;
    // The arrow is the last kDropDownArrowWidth pixels of the button.
    const bool onArrow = point.x >= button.rect.right - kDropDownArrowWidth;
    // A whole drop-down button always drops. A drop-down button drops on its arrow, or anywhere on
    // it when it shows no separate arrow.
    const bool drops =
        (style & BTNS_WHOLEDROPDOWN) != 0 ||
        ((style & BTNS_DROPDOWN) != 0 && (!HasDropDownArrow(state, button) || onArrow));
    // The parent may change the buttons while it handles the drop-down.
    if (drops && (!DropDown(toolbar, state, index) || ButtonAt(state, index) == nullptr)) {
        return;
    }
    // Nothing is sent yet; the command goes out on button up.
    state.pressed = index;
    state.buttons[index].button.state |= TBSTATE_PRESSED;
}

void ButtonUp(WindowHandle toolbar, ToolbarStateC& state, PointC point) {
    // The pressed mark is taken and cleared whatever follows, so a release anywhere ends the
    // press.
    const int32_t index = std::exchange(state.pressed, -1);
    if (index < 0) {
        return;
    }
    ToolbarButtonC& button = state.buttons[index];
    button.button.state &= static_cast<uint8_t>(~TBSTATE_PRESSED);
    // Releasing away from the pressed button cancels the click.
    if (HitTest(state, point) != index) {
        return;
    }
    // All bits of BTNS_CHECKGROUP must be set; a style with only BTNS_CHECK falls through to the
    // toggle below.
    if ((button.button.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
        // A group is the run of neighbouring group buttons; one of them is checked.
        size_t first = index;
        // With buttons 2 to 4 grouped and 3 clicked, first walks back to 2, the loop clears 2, 3
        // and 4, and then 3 is checked.
        while (first > 0 && (state.buttons[first - 1].button.style & BTNS_GROUP) != 0) {
            --first;
        }
        for (size_t i = first;
             i < state.buttons.size() && (state.buttons[i].button.style & BTNS_GROUP) != 0; ++i) {
            state.buttons[i].button.state &= static_cast<uint8_t>(~TBSTATE_CHECKED);
        }
        button.button.state |= TBSTATE_CHECKED;
    } else if ((button.button.style & BTNS_CHECK) != 0) {
        button.button.state ^= TBSTATE_CHECKED;
    }
    // The command is sent as WM_COMMAND with the toolbar as sender, after the check state has
    // changed.
    SendMessage(NotifyTarget(toolbar, state), WM_COMMAND,
                MakeCommandWParam(static_cast<uint32_t>(button.button.command), 0),
                reinterpret_cast<intptr_t>(toolbar));
}

uint32_t ItemState(const ToolbarStateC& state, size_t index) {
    // Maps button state bits onto custom-draw item state; the hot bit comes from state.hot, not
    // from the button.
    const uint8_t bits = state.buttons[index].button.state;
    uint32_t result = 0;
    if ((bits & TBSTATE_PRESSED) != 0)
        result |= CDIS_SELECTED;
    if ((bits & TBSTATE_CHECKED) != 0)
        result |= CDIS_CHECKED;
    if ((bits & TBSTATE_ENABLED) == 0)
        result |= CDIS_DISABLED;
    if ((bits & TBSTATE_INDETERMINATE) != 0)
        result |= CDIS_INDETERMINATE;
    if (state.hot == static_cast<int32_t>(index))
        result |= CDIS_HOT;
    return result;
}

// The button's image, from the disabled list when it is disabled and there is one.
void DrawButton(const ToolbarStateC& state, uint32_t windowStyle, const ToolbarButtonC& button,
                DcHandle dc) {
    // A negative image index means the button has no image.
    if (IsSeparator(button) || button.button.bitmap < 0) {
        return;
    }
    const bool disabled = (button.button.state & TBSTATE_ENABLED) == 0;
    ImageListHandle list =
        disabled && state.disabledImages != nullptr ? state.disabledImages : state.images;
    // List style puts the image half the padding in from the left; otherwise it is centred, so a
    // 24-wide button with 16-wide bitmaps draws it 4 pixels in.
    const int32_t x = (windowStyle & TBSTYLE_LIST) != 0
                          ? button.rect.left + state.padding.cx / 2
                          : button.rect.left + (button.rect.Width() - state.bitmapSize.cx) / 2;
    const int32_t y = button.rect.top + (button.rect.Height() - state.bitmapSize.cy) / 2;
    ImageListDraw(list, button.button.bitmap, dc, x, y, ILD_TRANSPARENT);
}

NmTbCustomDrawC MakeDraw(uint32_t stage, DcHandle dc, const RectC& rect) {
    NmTbCustomDrawC draw;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.drawStage = stage;
    draw.nmcd.dc = dc;
    draw.nmcd.rect = rect;
    return draw;
}

// Paints into the context through the custom-draw stages.
void Paint(WindowHandle toolbar, ToolbarStateC& state, DcHandle dc) {
    const RectC window = GetWindowRect(toolbar);
    // The prepaint stage covers the whole window, in the window's own coordinates.
    NmTbCustomDrawC draw = MakeDraw(CDDS_PREPAINT, dc, {0, 0, window.Width(), window.Height()});
    const intptr_t answer = Notify(toolbar, state, &draw.nmcd.hdr);
    // CDRF_SKIPDEFAULT at prepaint skips every button and the postpaint stage too.
    if ((answer & CDRF_SKIPDEFAULT) != 0) {
        return;
    }
    const uint32_t style = GetWindowStyle(toolbar);
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        // A copy, so a notification that changes the button vector cannot leave it dangling.
        const ToolbarButtonC button = state.buttons[i];
        if ((button.button.state & TBSTATE_HIDDEN) != 0) {
            continue;
        }
        intptr_t itemAnswer = CDRF_DODEFAULT;
        NmTbCustomDrawC item = MakeDraw(CDDS_ITEMPREPAINT, dc, button.rect);
        item.nmcd.itemSpec = static_cast<uint32_t>(button.button.command);
        item.nmcd.itemState = ItemState(state, i);
        item.nmcd.itemParam = static_cast<intptr_t>(button.button.data);
        // Items are offered to the parent only when prepaint asked with CDRF_NOTIFYITEMDRAW;
        // otherwise each one is drawn by default.
        if ((answer & CDRF_NOTIFYITEMDRAW) != 0) {
            itemAnswer = Notify(toolbar, state, &item.nmcd.hdr);
        }
        if ((itemAnswer & CDRF_SKIPDEFAULT) == 0) {
            DrawButton(state, style, button, dc);
        }
        if ((itemAnswer & CDRF_NOTIFYPOSTPAINT) != 0) {
            item.nmcd.drawStage = CDDS_ITEMPOSTPAINT;
            Notify(toolbar, state, &item.nmcd.hdr);
        }
    }
    if ((answer & CDRF_NOTIFYPOSTPAINT) != 0) {
        draw.nmcd.drawStage = CDDS_POSTPAINT;
        Notify(toolbar, state, &draw.nmcd.hdr);
    }
}

// Paints into a throwaway bitmap of the window's size, as a screen would show it.
void PaintOffscreen(WindowHandle toolbar, ToolbarStateC& state) {
    const RectC window = GetWindowRect(toolbar);
    // At least one pixel each way, so an empty window still gets a bitmap.
    BitmapHandle bitmap = CreateBitmap(std::max(window.Width(), 1), std::max(window.Height(), 1));
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, bitmap);
    Paint(toolbar, state, dc);
    DeleteDC(dc);
    DeleteBitmap(bitmap);
}

// The tip of a button: what the parent answers, else the text the button does not show.
intptr_t TooltipText(WindowHandle toolbar, ToolbarStateC& state, NmTtDispInfoC* info) {
    // The parent answers first. The button's own text fills in only when the parent left the text
    // empty and the button does not show that text, so text already on the button is not repeated
    // in the tip.
    SendMessage(NotifyTarget(toolbar, state), WM_NOTIFY, info->hdr.idFrom,
                reinterpret_cast<intptr_t>(info));
    ToolbarButtonC* button = ButtonOfCommand(state, info->hdr.idFrom);
    if (info->text.empty() && button != nullptr &&
        !ShowsText(state, GetWindowStyle(toolbar), *button)) {
        info->text = ButtonText(state, *button);
    }
    return 0;
}

void Describe(WindowHandle toolbar, const ToolbarStateC& state, const std::string& indent,
              std::string* out) {
    // snprintf cuts off any line longer than the buffer.
    char line[160];
    const SizeC size = StandardButtonSize(state);
    std::snprintf(line, sizeof line,
                  "buttons=%zu button=%dx%d bitmap=%dx%d padding=%dx%d exstyle=0x%02X hot=%d\n",
                  state.buttons.size(), size.cx, size.cy, state.bitmapSize.cx, state.bitmapSize.cy,
                  state.padding.cx, state.padding.cy, state.extendedStyle, state.hot);
    *out += indent + line;
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const ToolbarButtonC& b = state.buttons[i];
        std::snprintf(line, sizeof line,
                      "%zu id=%d image=%d style=0x%02X state=0x%02X [%d,%d %dx%d]", i,
                      b.button.command, b.button.bitmap, b.button.style, b.button.state,
                      b.rect.left, b.rect.top, b.rect.Width(), b.rect.Height());
        *out += indent + line;
        // The text is appended outside the fixed buffer and marked "(tip)" when the button does
        // not show it.
        const std::string text = ButtonText(state, b);
        if (!text.empty()) {
            *out += " \"" + text + "\"";
            if (!ShowsText(state, GetWindowStyle(toolbar), b)) {
                *out += " (tip)";
            }
        }
        *out += "\n";
    }
}

// Sets a new toolbar up: the default font, its own tooltip when asked for, the layout.
intptr_t OnCreate(WindowHandle toolbar, ToolbarStateC& state, intptr_t) {
    state.font = GetDefaultGuiFont();
    if ((GetWindowStyle(toolbar) & TBSTYLE_TOOLTIPS) != 0) {
        WindowParamsC params;
        params.className = kTooltipClass;
        params.style = WS_POPUP;
        state.tooltip = CreateWindow(params);
        // Only a tooltip created here is owned, and only an owned one is destroyed on WM_DESTROY
        // or TB_SETTOOLTIPS.
        state.ownsTooltip = state.tooltip != nullptr;
    }
    LayOutButtons(state, GetWindowStyle(toolbar));
    return 0;
}

// The toolbar's own messages; none for those it does not take.
std::optional<intptr_t> OnButtonMessage(WindowHandle toolbar, ToolbarStateC& state,
                                        uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case TB_ENABLEBUTTON:
            // wParam is the command id, and a nonzero lParam sets the bit. The answer is 1 when a
            // button was found.
            return ChangeState(toolbar, state, wParam, TBSTATE_ENABLED, lParam != 0);
        case TB_CHECKBUTTON:
            return ChangeState(toolbar, state, wParam, TBSTATE_CHECKED, lParam != 0);
        case TB_PRESSBUTTON:
            return ChangeState(toolbar, state, wParam, TBSTATE_PRESSED, lParam != 0);
        case TB_HIDEBUTTON:
            return ChangeState(toolbar, state, wParam, TBSTATE_HIDDEN, lParam != 0);
        case TB_ISBUTTONENABLED:
        case TB_ISBUTTONCHECKED:
        case TB_ISBUTTONPRESSED:
        case TB_ISBUTTONHIDDEN: {
            const ToolbarButtonC* button = ButtonOfCommand(state, wParam);
            const uint8_t bit = message == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                                : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                                : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                                : TBSTATE_HIDDEN;
            // An unknown command reads as 0, the same as a clear bit.
            return button != nullptr && (button->button.state & bit) != 0 ? 1 : 0;
        }
        case TB_SETSTATE: {
            ToolbarButtonC* button = ButtonOfCommand(state, wParam);
            if (button == nullptr) {
                return 0;
            }
            // The whole state byte is replaced, and the layout is redone in case the hidden bit
            // changed.
            button->button.state = static_cast<uint8_t>(lParam);
            Relayout(toolbar, state);
            return 1;
        }
        case TB_GETSTATE: {
            const ToolbarButtonC* button = ButtonOfCommand(state, wParam);
            // -1 tells an unknown command apart from a button with no bits set.
            return button == nullptr ? -1 : button->button.state;
        }
        case TB_INSERTBUTTON:
            if (lParam == 0) {
                return 0;
            }
            // wParam is the insertion index, which InsertButton clamps to the end.
            InsertButton(toolbar, state, wParam, *reinterpret_cast<const TbButtonC*>(lParam));
            Relayout(toolbar, state);
            return 1;
        case TB_ADDBUTTONS:
            if (lParam == 0) {
                return 0;
            }
            // wParam counts the TbButtonC entries at lParam. Each is appended, and one layout
            // follows them all.
            for (uintptr_t i = 0; i < wParam; ++i) {
                InsertButton(toolbar, state, state.buttons.size(),
                             reinterpret_cast<const TbButtonC*>(lParam)[i]);
            }
            Relayout(toolbar, state);
            return 1;
        case TB_DELETEBUTTON:
            if (!DeleteButton(toolbar, state, wParam)) {
                return 0;
            }
            Relayout(toolbar, state);
            return 1;
        case TB_GETBUTTON: {
            // TB_GETBUTTON looks up by index, unlike the state messages, which take a command id.
            const ToolbarButtonC* button = ButtonAt(state, wParam);
            if (button == nullptr || lParam == 0) {
                return 0;
            }
            *reinterpret_cast<TbButtonC*>(lParam) = button->button;
            return 1;
        }
        case TB_BUTTONCOUNT:
            return static_cast<intptr_t>(state.buttons.size());
        case TB_COMMANDTOINDEX:
            return IndexOfCommand(state, wParam);
        case TB_GETITEMRECT:
        case TB_GETRECT:
        case TB_GETITEMDROPDOWNRECT: {
            // TB_GETRECT takes a command id and the other two take an index. A hidden button has
            // no rectangle.
            const ToolbarButtonC* button =
                message == TB_GETRECT ? ButtonOfCommand(state, wParam) : ButtonAt(state, wParam);
            if (button == nullptr || lParam == 0 || (button->button.state & TBSTATE_HIDDEN) != 0) {
                return 0;
            }
            RectC rect = button->rect;
            if (message == TB_GETITEMDROPDOWNRECT) {
                if (!HasDropDownArrow(state, *button)) {
                    return 0;
                }
                // The drop-down rectangle is the arrow strip at the right of the button.
                rect.left = rect.right - kDropDownArrowWidth;
            }
            *reinterpret_cast<RectC*>(lParam) = rect;
            return 1;
        }
        case TB_GETBUTTONINFO:
            return GetInfo(state, wParam, reinterpret_cast<TbButtonInfoC*>(lParam));
        case TB_SETBUTTONINFO:
            return SetInfo(toolbar, state, wParam, reinterpret_cast<const TbButtonInfoC*>(lParam));
        case TB_HITTEST:
            // A null point gives -1, the same answer as a miss.
            return lParam == 0 ? -1 : HitTest(state, *reinterpret_cast<const PointC*>(lParam));
        case TB_GETHOTITEM:
            return state.hot;
        case TB_SETHOTITEM:
            // wParam is taken as a signed index, so -1 clears the hot button. The previous hot
            // index is given back.
            return SetHot(toolbar, state, static_cast<int32_t>(wParam), HICF_OTHER);
        default:
            return std::nullopt;
    }
}

std::optional<intptr_t> OnToolbarMessage(WindowHandle toolbar, ToolbarStateC& state,
                                         uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case TB_BUTTONSTRUCTSIZE:
            // Accepted and ignored.
            return 0;
        case TB_ADDSTRING:
            if (lParam == 0) {
                return -1;
            }
            state.strings.emplace_back(reinterpret_cast<const char*>(lParam));
            Relayout(toolbar, state);
            // Gives the new string's index: after two strings, a third gets 2.
            return static_cast<intptr_t>(state.strings.size() - 1);
        case TB_SETBUTTONSIZE:
        case TB_SETBITMAPSIZE: {
            const SizeC size = SizeFromParam(lParam);
            // A negative width or height is refused, and nothing changes.
            if (size.cx < 0 || size.cy < 0) {
                return 0;
            }
            (message == TB_SETBUTTONSIZE ? state.explicitButtonSize : state.bitmapSize) = size;
            Relayout(toolbar, state);
            return 1;
        }
        case TB_GETBUTTONSIZE: {
            const SizeC size = StandardButtonSize(state);
            return MakeSizeParam(size.cx, size.cy);
        }
        case TB_SETPADDING: {
            const SizeC before = std::exchange(state.padding, SizeFromParam(lParam));
            Relayout(toolbar, state);
            // The old padding comes back packed the same way as the new one.
            return MakeSizeParam(before.cx, before.cy);
        }
        case TB_GETPADDING:
            return MakeSizeParam(state.padding.cx, state.padding.cy);
        case TB_SETBUTTONWIDTH: {
            const SizeC limits = SizeFromParam(lParam);
            // The low part is the minimum button width and the high part the maximum.
            state.minButtonWidth = limits.cx;
            state.maxButtonWidth = limits.cy;
            Relayout(toolbar, state);
            return 1;
        }
        case TB_SETIMAGELIST:
        case TB_SETDISABLEDIMAGELIST: {
            ImageListHandle& slot =
                message == TB_SETIMAGELIST ? state.images : state.disabledImages;
            const ImageListHandle before =
                std::exchange(slot, reinterpret_cast<ImageListHandle>(lParam));
            if (message == TB_SETIMAGELIST) {
                int32_t width = 0, height = 0;
                // The bitmap size follows the new list's icon size when the list reports one. A
                // disabled list changes only drawing, so it needs no layout.
                if (ImageListGetIconSize(state.images, &width, &height)) {
                    state.bitmapSize = {width, height};
                }
                Relayout(toolbar, state);
            }
            return reinterpret_cast<intptr_t>(before);
        }
        case TB_GETIMAGELIST:
            return reinterpret_cast<intptr_t>(state.images);
        case TB_GETDISABLEDIMAGELIST:
            return reinterpret_cast<intptr_t>(state.disabledImages);
        case TB_SETEXTENDEDSTYLE: {
            const uint32_t before =
                std::exchange(state.extendedStyle, static_cast<uint32_t>(lParam));
            Relayout(toolbar, state);
            return before;
        }
        case TB_GETEXTENDEDSTYLE:
            return state.extendedStyle;
        case TB_SETSTYLE:
            SetWindowStyle(toolbar, static_cast<uint32_t>(lParam));
            Relayout(toolbar, state);
            return 0;
        case TB_GETSTYLE:
            return GetWindowStyle(toolbar);
        case TB_GETTOOLTIPS:
            return reinterpret_cast<intptr_t>(state.tooltip);
        case TB_SETTOOLTIPS:
            // A tooltip created by OnCreate is destroyed; one handed in here is never owned.
            if (state.ownsTooltip) {
                DestroyWindow(state.tooltip);
            }
            state.tooltip = reinterpret_cast<WindowHandle>(wParam);
            state.ownsTooltip = false;
            // Every non-separator button is registered with the new tooltip, and Relayout then
            // gives each tool its rectangle.
            for (const ToolbarButtonC& button : state.buttons) {
                AddTool(toolbar, state, button);
            }
            Relayout(toolbar, state);
            return 0;
        case TB_SETPARENT:
            return reinterpret_cast<intptr_t>(
                std::exchange(state.notify, reinterpret_cast<WindowHandle>(wParam)));
        case TB_GETMAXSIZE: {
            if (lParam == 0) {
                return 0;
            }
            int32_t width = 0;
            for (const ToolbarButtonC& button : state.buttons) {
                // The width is the furthest right edge of any button, hidden ones included; the
                // height is the laid-out button height.
                width = std::max(width, button.rect.right);
            }
            *reinterpret_cast<SizeC*>(lParam) = {width, state.buttonHeight};
            return 1;
        }
        case TB_AUTOSIZE:
            // CCS_NORESIZE leaves the window alone; otherwise its height becomes the button
            // height.
            if ((GetWindowStyle(toolbar) & CCS_NORESIZE) == 0) {
                // Along the top of the parent, unless it keeps its own place.
                const RectC own = GetWindowRect(toolbar);
                const RectC parent = GetWindowRect(GetParent(toolbar));
                const bool keep = (GetWindowStyle(toolbar) & CCS_NOPARENTALIGN) != 0;
                // With CCS_NOPARENTALIGN the toolbar keeps its own position and width; otherwise
                // it spans the parent's width from the top left.
                const int32_t left = keep ? own.left : 0;
                const int32_t top = keep ? own.top : 0;
                const int32_t width = keep ? own.Width() : parent.Width();
                MoveWindow(toolbar, {left, top, left + width, top + state.buttonHeight});
            }
            return 0;
        default:
            return std::nullopt;
    }
}

intptr_t OnToolbarWindowMessage(WindowHandle toolbar, ToolbarStateC& state, uint32_t message,
                                uintptr_t wParam, intptr_t lParam) {
    // Button messages are tried first, then toolbar-wide ones, then the window messages below, and
    // the common handler last.
    if (auto result = OnButtonMessage(toolbar, state, message, wParam, lParam)) {
        return *result;
    }
    if (auto result = OnToolbarMessage(toolbar, state, message, wParam, lParam)) {
        return *result;
    }
    switch (message) {
        case WM_DESTROY:
            if (state.ownsTooltip) {
                DestroyWindow(state.tooltip);
            }
            // Cleared in either case, so later messages do not reach a tooltip that may be gone.
            state.tooltip = nullptr;
            return 0;
        case WM_SETFONT:
            // A zero handle goes back to the default font.
            state.font = wParam != 0 ? reinterpret_cast<FontHandle>(wParam) : GetDefaultGuiFont();
            Relayout(toolbar, state);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<intptr_t>(state.font);
        case WM_MOUSEMOVE:
            // Moving onto no button, or onto a separator, clears the hot button through SetHot.
            SetHot(toolbar, state, HitTest(state, PointFromParam(lParam)), HICF_MOUSE);
            return 0;
        case WM_MOUSELEAVE:
            SetHot(toolbar, state, -1, HICF_MOUSE);
            return 0;
        case WM_LBUTTONDOWN:
            ButtonDown(toolbar, state, PointFromParam(lParam));
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(toolbar, state, PointFromParam(lParam));
            return 0;
        case WM_PAINT:
            // WM_PAINT paints into a throwaway bitmap, while WM_PRINTCLIENT paints into the
            // context given in wParam.
            PaintOffscreen(toolbar, state);
            return 0;
        case WM_PRINTCLIENT:
            Paint(toolbar, state, reinterpret_cast<DcHandle>(wParam));
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NotifyHeaderC*>(lParam);
            // Only display-info requests from this toolbar's own tooltip are answered.
            if (header != nullptr && header->code == TTN_GETDISPINFO &&
                header->windowFrom == state.tooltip) {
                return TooltipText(toolbar, state, reinterpret_cast<NmTtDispInfoC*>(lParam));
            }
            return 0;
        }
        default:
            // Everything else goes to the common handler, with Describe as this control's
            // description.
            return AnswerCommonMessage<Describe>(toolbar, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t ToolbarProc(WindowHandle toolbar, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<ToolbarStateC, OnToolbarWindowMessage, OnCreate>(toolbar, message, wParam,
                                                                        lParam);
}

}  // namespace platform
