/*
 * Computes window geometry from the window table: the non-client insets that styles and system
 * metrics give, client and screen rectangles, conversions up the parent chain, and Z order, move,
 * size and show changes. Client-area calculations go through NonClientInsets, so GetClientRect,
 * WM_SIZE, ClientOrigin and AdjustWindowRectEx agree. Screen positions are found recursively: a
 * window's rectangle is shifted by its parent's client origin, which uses the parent's own screen
 * rectangle. ShowWindow changes style and rectangle inside the table's With callback and sends
 * WM_SIZE and activation only after it returns.
 */
#include "platform/ui/window_geometry.h"

#include <algorithm>
#include <optional>

#include "platform/base/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_activation.h"
#include "platform/ui/window_table.h"

namespace platform {

namespace {

// How far the client area lies inside the window on each side.
RectC NonClientInsets(uint32_t style, uint32_t exStyle) {
    // Only one frame kind counts, thick before dialog before border; edges add to it, so
    // WS_THICKFRAME with WS_EX_CLIENTEDGE gives SM_CXSIZEFRAME plus SM_CXEDGE on each side.
    int32_t frame = 0;
    if ((style & WS_THICKFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXSIZEFRAME);
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    } else if ((style & WS_BORDER) != 0) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        frame += GetSystemMetrics(SM_CXEDGE);
    }
    if ((exStyle & WS_EX_STATICEDGE) != 0) {
        frame += GetSystemMetrics(SM_CXBORDER);
    }
    int32_t caption = 0;
    // WS_CAPTION is the two bits WS_BORDER and WS_DLGFRAME; both must be set, so WS_BORDER alone
    // gives a border but no caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        caption =
            GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    return {frame, frame + caption, frame, frame};
}

// The screen position of the top-left corner of the window's client area.
std::optional<PointC> ClientOrigin(WindowHandle window) {
    // A null or dead parent gives none, so GetWindowScreenRect leaves a top-level rectangle
    // unshifted.
    if (!IsWindow(window)) {
        return std::nullopt;
    }
    const RectC screen = GetWindowScreenRect(window);
    const RectC insets = NonClientInsets(GetWindowStyle(window), GetWindowExStyle(window));
    return PointC{screen.left + insets.left, screen.top + insets.top};
}

void Restore(WindowRecordC& record) {
    // Clears both state bits and puts back the rectangle saved on minimise or maximise.
    record.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    record.rect = record.normalRect;
}

// The rectangle a maximised window fills: the work area, or the parent's client area.
RectC MaximisedRect(WindowHandle window) {
    const WindowHandle parent = GetParent(window);
    return parent != nullptr ? GetClientRect(parent) : GetWorkArea();
}

void SendSize(WindowHandle window, uintptr_t kind) {
    const RectC rect = GetWindowRect(window);
    const RectC insets = NonClientInsets(GetWindowStyle(window), GetWindowExStyle(window));
    // Client size floored at 0, packed 16 bits each: a 300x200 window with 8-pixel frames and a
    // 23-pixel caption gives width 284, height 161, lParam 161 << 16 | 284.
    const auto width =
        static_cast<uint32_t>(std::max(0, rect.Width() - insets.left - insets.right));
    const auto height =
        static_cast<uint32_t>(std::max(0, rect.Height() - insets.top - insets.bottom));
    SendMessage(window, WM_SIZE, kind,
                static_cast<intptr_t>((width & 0xFFFFu) | ((height & 0xFFFFu) << 16)));
}

}  // namespace

RectC GetClientRect(WindowHandle window) {
    if (!IsWindow(window)) {
        return {};
    }
    const RectC rect = GetWindowRect(window);
    const RectC insets = NonClientInsets(GetWindowStyle(window), GetWindowExStyle(window));
    // Uses the same insets as SendSize, so WM_SIZE reports this rectangle's size.
    return {0, 0, std::max(0, rect.Width() - insets.left - insets.right),
            std::max(0, rect.Height() - insets.top - insets.bottom)};
}

RectC GetWindowScreenRect(WindowHandle window) {
    if (!IsWindow(window)) {
        return {};
    }
    RectC rect = GetWindowRect(window);
    if (const std::optional<PointC> origin = ClientOrigin(GetParent(window))) {
        rect = {rect.left + origin->x, rect.top + origin->y, rect.right + origin->x,
                rect.bottom + origin->y};
    }
    return rect;
}

RectC AdjustWindowRectEx(const RectC& client, uint32_t style, uint32_t exStyle) {
    const RectC insets = NonClientInsets(style, exStyle);
    // Grows the client rectangle outward by each inset: client {0,0,100,50} with a border inset b
    // gives {-b,-b,100+b,50+b}.
    return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
            client.bottom + insets.bottom};
}

bool ClientToScreen(WindowHandle window, PointC* point) {
    const std::optional<PointC> origin = ClientOrigin(window);
    // On failure the point is left unchanged.
    if (!origin || point == nullptr) {
        return false;
    }
    point->x += origin->x;
    point->y += origin->y;
    return true;
}

bool ScreenToClient(WindowHandle window, PointC* point) {
    const std::optional<PointC> origin = ClientOrigin(window);
    if (!origin || point == nullptr) {
        return false;
    }
    point->x -= origin->x;
    point->y -= origin->y;
    return true;
}

bool MapWindowRect(WindowHandle from, WindowHandle to, RectC* rect) {
    // A null `from` or `to` skips that half, so the corners count as screen coordinates there.
    PointC topLeft{rect->left, rect->top};
    PointC bottomRight{rect->right, rect->bottom};
    if ((from != nullptr &&
         !(ClientToScreen(from, &topLeft) && ClientToScreen(from, &bottomRight))) ||
        (to != nullptr && !(ScreenToClient(to, &topLeft) && ScreenToClient(to, &bottomRight)))) {
        // The rectangle is left as it was, even when one corner was already converted.
        return false;
    }
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return true;
}

bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                  int32_t width, int32_t height, uint32_t flags) {
    if (!IsWindow(window)) {
        return false;
    }
    // Z order comes first: a failed restack returns false before any move or size.
    if ((flags & SWP_NOZORDER) == 0) {
        using PlaceC = WindowTableC::PlaceC;
        bool placed = false;
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            placed = WindowTableC::Get().Restack(window, PlaceC::kTop, nullptr,
                                                 insertAfter == HWND_TOPMOST);
        } else if (insertAfter == HWND_TOP) {
            placed = WindowTableC::Get().Restack(window, PlaceC::kTop, nullptr, std::nullopt);
        } else if (insertAfter == HWND_BOTTOM) {
            placed = WindowTableC::Get().Restack(window, PlaceC::kBottom, nullptr, false);
        } else {
            // Any other handle is taken as the sibling to follow; Restack decides whether it is
            // one.
            placed = WindowTableC::Get().Restack(window, PlaceC::kAfter, insertAfter, std::nullopt);
        }
        if (!placed) {
            return false;
        }
    }
    RectC rect = GetWindowRect(window);
    if ((flags & SWP_NOMOVE) == 0) {
        // Moving keeps the size: {10,10,110,60} moved to (50,0) becomes {50,0,150,50}.
        rect = {x, y, x + rect.Width(), y + rect.Height()};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        if (GetParent(window) == nullptr) {
            const MinMaxInfoC limits = GetMinMaxInfo(window);
            // Only top-level windows are clamped; the upper bound is raised to the lower one so
            // clamp never gets hi below lo.
            width = std::clamp(width, limits.minTrackSize.x,
                               std::max(limits.minTrackSize.x, limits.maxTrackSize.x));
            height = std::clamp(height, limits.minTrackSize.y,
                                std::max(limits.minTrackSize.y, limits.maxTrackSize.y));
        }
        // A negative size gives an empty rectangle rather than an inverted one.
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    // MoveWindow, and so any WM_SIZE, is skipped only when both move and size are off.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        MoveWindow(window, rect);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        // A bool argument matches the window.h overload exactly, not this file's show commands.
        platform::ShowWindow(window, true);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        platform::ShowWindow(window, false);
    }
    // Only a visible top-level window is activated.
    if ((flags & SWP_NOACTIVATE) == 0 && GetParent(window) == nullptr && IsWindowVisible(window)) {
        SetActiveWindow(window);
    }
    return true;
}

bool BringWindowToTop(WindowHandle window) {
    return WindowTableC::Get().Restack(window, WindowTableC::PlaceC::kTop, nullptr, std::nullopt);
}

MinMaxInfoC GetMinMaxInfo(WindowHandle window) {
    MinMaxInfoC info;
    const RectC area = GetWorkArea();
    info.maxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    info.maxPosition = {area.left - 8, area.top - 8};
    info.minTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.maxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * 8,
                         GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * 8};
    // The procedure may overwrite any field through the pointer; the changed record is returned.
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    return info;
}

bool ShowWindow(WindowHandle window, int command) {
    if (!IsWindow(window)) {
        return false;
    }
    const bool wasVisible = (GetWindowStyle(window) & WS_VISIBLE) != 0;
    const bool minimise =
        command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    const bool maximise = command == SW_MAXIMIZE;
    const bool restore = command == SW_SHOWNORMAL || command == SW_RESTORE;
    std::optional<uintptr_t> sizeKind;
    // Computed before With, so the callback touches only the record.
    const RectC maximised = maximise ? MaximisedRect(window) : RectC{};
    WindowTableC::Get().With(window, [&](WindowRecordC& record) {
        // Saved only from the normal state, so minimising a maximised window keeps the
        // pre-maximise rectangle for a restore.
        const bool inNormalState = (record.style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
        if ((minimise || maximise) && inNormalState) {
            record.normalRect = record.rect;
        }
        // A window already in the asked state gets no change and no WM_SIZE; minimising keeps the
        // rectangle, only maximising replaces it.
        if (minimise && (record.style & WS_MINIMIZE) == 0) {
            record.style = (record.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            sizeKind = SIZE_MINIMIZED;
        } else if (maximise && (record.style & WS_MAXIMIZE) == 0) {
            record.style = (record.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            record.rect = maximised;
            sizeKind = SIZE_MAXIMIZED;
        } else if (restore && !inNormalState) {
            Restore(record);
            sizeKind = SIZE_RESTORED;
        }
        // Every command but SW_HIDE shows the window, SW_SHOWNOACTIVE and SW_SHOWNA included.
        if (command == SW_HIDE) {
            record.style &= ~WS_VISIBLE;
        } else {
            record.style |= WS_VISIBLE;
        }
    });
    if (sizeKind) {
        // Sent after With returns, so the procedure sees the new style and rectangle.
        SendSize(window, *sizeKind);
    }
    // SW_HIDE, SW_SHOWNOACTIVE, SW_SHOWNA, SW_MINIMIZE and SW_SHOWMINNOACTIVE leave activation
    // alone.
    const bool activates = command == SW_SHOWNORMAL || command == SW_SHOW ||
                           command == SW_MAXIMIZE || command == SW_RESTORE ||
                           command == SW_SHOWMINIMIZED;
    if (activates && GetParent(window) == nullptr) {
        SetActiveWindow(window);
    }
    return wasVisible;
}

bool IsIconic(WindowHandle window) {
    // A dead handle has style 0, so it reads as not minimised.
    return (GetWindowStyle(window) & WS_MINIMIZE) != 0;
}

bool IsZoomed(WindowHandle window) {
    return (GetWindowStyle(window) & WS_MAXIMIZE) != 0;
}

bool IsChild(WindowHandle parent, WindowHandle window) {
    // A null parent never counts, though GetChildWindows treats null as the top level.
    if (parent == nullptr) {
        return false;
    }
    // Starts at the parent, so a window is never its own child.
    for (WindowHandle up = GetParent(window); up != nullptr; up = GetParent(up)) {
        if (up == parent) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
