/*
 * Tests window geometry, stacking, show states, activation, ownership, capture and keyboard
 * editing, mostly through windows of the class GeometryLogged. Its procedure, LoggedProc, adds
 * size, activation, capture, focus and destroy messages to the per-thread log t_log, so tests
 * check both results and the messages in order. It also gives the window named limited a minimum
 * tracking size. The fixture registers the class once per suite, clears the log before each test,
 * and destroys the top-level windows Make recorded, whose children go with them. A test that
 * destroys one of those windows itself also removes it from made_.
 */
#include "platform/ui/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/key_state.h"
#include "platform/base/messages.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_activation.h"

namespace platform {
namespace {

// What reaches a window of the class "GeometryLogged", as "<text> <message> <wParam>".
thread_local std::vector<std::string> t_log;

// Each logged entry is the window's text, the message number and wParam, so tests name windows by
// their text.
intptr_t LoggedProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_SIZE || message == WM_ACTIVATE || message == WM_CAPTURECHANGED ||
        message == WM_SETFOCUS || message == WM_DESTROY) {
        t_log.push_back(GetWindowText(window) + " " + std::to_string(message) + " " +
                        std::to_string(wParam));
    }
    // Answering WM_GETMINMAXINFO directly, without the default, fixes the minimum at 300 by 200
    // for the window named limited.
    if (message == WM_GETMINMAXINFO && GetWindowText(window) == "limited") {
        reinterpret_cast<MinMaxInfoC*>(lParam)->minTrackSize = {300, 200};
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class WindowGeometryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWindowClass("GeometryLogged", LoggedProc); }
    void SetUp() override { t_log.clear(); }
    void TearDown() override {
        for (WindowHandle window : made_) {
            DestroyWindow(window);
        }
    }

    // A parent makes the window a child by adding WS_CHILD; only top-level windows go in made_,
    // since destroying them takes their children too.
    WindowHandle Make(const std::string& text, const RectC& rect, uint32_t style,
                      WindowHandle parent = nullptr, uint32_t exStyle = 0) {
        WindowParamsC params;
        params.className = "GeometryLogged";
        params.text = text;
        params.rect = rect;
        params.style = style | (parent != nullptr ? WS_CHILD : 0);
        params.exStyle = exStyle;
        params.parent = parent;
        const WindowHandle window = CreateWindow(params);
        EXPECT_NE(nullptr, window);
        if (parent == nullptr) {
            made_.push_back(window);
        }
        return window;
    }

    // The order of the given windows among the top-level windows.
    static std::vector<WindowHandle> TopLevelOrder(std::vector<WindowHandle> mine) {
        // Keeps the order of GetChildWindows(nullptr), which runs from the top as the tests below
        // show, and drops every window not in `mine`.
        std::vector<WindowHandle> order;
        for (WindowHandle window : GetChildWindows(nullptr)) {
            if (std::find(mine.begin(), mine.end(), window) != mine.end()) {
                order.push_back(window);
            }
        }
        return order;
    }

    std::vector<WindowHandle> made_;
};

TEST_F(WindowGeometryTest, ClientAreaLiesInsideTheFrameThatTheStylesGive) {
    struct CaseC {
        uint32_t style;
        uint32_t exStyle;
        RectC client;
    };
    // Each window is 200 by 100. A border takes 1 per side (198 x 98), a client edge 2 and a modal
    // frame 3. A caption adds a 23-pixel bar above a 3-pixel frame (194 x 71), a tool window's bar
    // is 19 (194 x 75), and the overlapped style has a 4-pixel frame (192 x 69).
    const CaseC cases[] = {
        {WS_POPUP, 0, {0, 0, 200, 100}},
        {WS_POPUP | WS_BORDER, 0, {0, 0, 198, 98}},
        {WS_POPUP | WS_CAPTION, 0, {0, 0, 194, 71}},
        {WS_OVERLAPPEDWINDOW, 0, {0, 0, 192, 69}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {0, 0, 194, 75}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {0, 0, 196, 96}},
        {WS_POPUP, WS_EX_DLGMODALFRAME, {0, 0, 194, 94}},
    };
    for (const CaseC& c : cases) {
        const WindowHandle window = Make("w", {10, 10, 210, 110}, c.style, nullptr, c.exStyle);
        EXPECT_EQ(c.client, GetClientRect(window)) << std::hex << c.style << " " << c.exStyle;
        // AdjustWindowRectEx inverts the step, growing each client rect back to 200 by 100.
        const RectC outer = AdjustWindowRectEx(c.client, c.style, c.exStyle);
        EXPECT_EQ(200, outer.Width());
        EXPECT_EQ(100, outer.Height());
    }
    // A null window has an empty client rect.
    EXPECT_EQ(RectC{}, GetClientRect(nullptr));
}

TEST_F(WindowGeometryTest, PointsConvertThroughTheParents) {
    const WindowHandle frame = Make("frame", {100, 50, 500, 450}, WS_POPUP | WS_CAPTION);
    const WindowHandle panel = Make("panel", {10, 20, 210, 220}, WS_BORDER, frame);
    const WindowHandle button = Make("button", {5, 6, 55, 26}, 0, panel);
    // frame client origin: (103, 76); panel client origin: (103+10+1, 76+20+1).
    PointC point{1, 2};
    // The button has no border, so its client origin is the panel's plus (5, 6), giving (119,
    // 103). Point (1, 2) becomes (120, 105), and converting back gives (1, 2).
    ASSERT_TRUE(ClientToScreen(button, &point));
    EXPECT_EQ((PointC{114 + 5 + 1, 97 + 6 + 2}), point);
    ASSERT_TRUE(ScreenToClient(button, &point));
    EXPECT_EQ((PointC{1, 2}), point);
    EXPECT_EQ((RectC{119, 103, 169, 123}), GetWindowScreenRect(button));

    // In frame coordinates the button's origin is (119 - 103, 103 - 76) = (16, 27); mapping on to
    // the screen adds the frame's client origin again.
    RectC rect{0, 0, 50, 20};
    ASSERT_TRUE(MapWindowRect(button, frame, &rect));
    EXPECT_EQ((RectC{16, 27, 66, 47}), rect);
    ASSERT_TRUE(MapWindowRect(frame, nullptr, &rect));
    EXPECT_EQ((RectC{119, 103, 169, 123}), rect);

    // Destroying the panel destroys the button too, so its handle no longer converts.
    DestroyWindow(panel);
    EXPECT_FALSE(ClientToScreen(button, &point));
    EXPECT_FALSE(MapWindowRect(button, frame, &rect));
}

TEST_F(WindowGeometryTest, SetWindowPosOrdersMovesAndSizes) {
    const WindowHandle a = Make("a", {0, 0, 100, 100}, WS_POPUP);
    const WindowHandle b = Make("b", {0, 0, 100, 100}, WS_POPUP);
    const WindowHandle c = Make("c", {0, 0, 100, 100}, WS_POPUP);
    // Each new top-level window starts below those made before it, in a list that runs from the
    // top.
    EXPECT_EQ((std::vector<WindowHandle>{a, b, c}), TopLevelOrder({a, b, c}));

    // HWND_TOPMOST puts c above the others and sets WS_EX_TOPMOST, while the NOMOVE and NOSIZE
    // flags keep its rect.
    ASSERT_TRUE(
        SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ((std::vector<WindowHandle>{c, a, b}), TopLevelOrder({a, b, c}));
    EXPECT_EQ(WS_EX_TOPMOST, GetWindowExStyle(c));
    EXPECT_EQ((RectC{0, 0, 100, 100}), GetWindowRect(c)) << "neither moved nor sized";
    // Bringing b to the top puts it just under the topmost c.
    ASSERT_TRUE(BringWindowToTop(b));
    EXPECT_EQ((std::vector<WindowHandle>{c, b, a}), TopLevelOrder({a, b, c}))
        << "the topmost window stays above";
    // Leaving topmost clears the extended style, then HWND_BOTTOM sends c below a.
    ASSERT_TRUE(SetWindowPos(c, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(0u, GetWindowExStyle(c));
    ASSERT_TRUE(SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ((std::vector<WindowHandle>{b, a, c}), TopLevelOrder({a, b, c}));

    const WindowHandle first = Make("first", {0, 0, 10, 10}, 0, a);
    const WindowHandle second = Make("second", {0, 0, 10, 10}, 0, a);
    const WindowHandle third = Make("third", {0, 0, 10, 10}, 0, a);
    // Inserting after `third` puts `first` last among a's children.
    ASSERT_TRUE(SetWindowPos(first, third, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ((std::vector<WindowHandle>{second, third, first}), GetChildWindows(a));
    // The insert-after window must be a sibling, and a null window fails.
    EXPECT_FALSE(SetWindowPos(first, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) << "no sibling";
    EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOP, 0, 0, 0, 0, 0));

    t_log.clear();
    // A move and resize with SWP_NOZORDER gives 5,6 plus 30 by 40 and only one logged entry, with
    // wParam 0.
    ASSERT_TRUE(SetWindowPos(second, nullptr, 5, 6, 30, 40, SWP_NOZORDER));
    EXPECT_EQ((RectC{5, 6, 35, 46}), GetWindowRect(second));
    EXPECT_EQ(std::vector<std::string>{"second 5 0"}, t_log);
}

TEST_F(WindowGeometryTest, ATopLevelWindowKeepsItsMinimumTrackingSize) {
    const WindowHandle limited = Make("limited", {0, 0, 400, 300}, WS_OVERLAPPEDWINDOW);
    // The requested 100 by 100 is raised to the 300 by 200 that LoggedProc gives this window; a
    // window not named limited gets the system minimum.
    ASSERT_TRUE(SetWindowPos(limited, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ((RectC{0, 0, 300, 200}), GetWindowRect(limited));
    const MinMaxInfoC standard = GetMinMaxInfo(Make("plain", {}, WS_POPUP));
    EXPECT_EQ((PointC{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}),
              standard.minTrackSize);
}

TEST_F(WindowGeometryTest, ShowStatesMinimiseMaximiseAndRestore) {
    const WindowHandle window = Make("w", {10, 20, 410, 320}, WS_OVERLAPPEDWINDOW);
    // ShowWindow returns whether the window was visible before, which is false here since it was
    // made without WS_VISIBLE.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(window));
    t_log.clear();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    // Restoring gives back the rect from before the minimise.
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ((RectC{10, 20, 410, 320}), GetWindowRect(window));
    // Maximising fills the work area, and SW_SHOWNORMAL brings back the earlier rect.
    ShowWindow(window, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(GetWorkArea(), GetWindowRect(window));
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_EQ((RectC{10, 20, 410, 320}), GetWindowRect(window));
    const std::string size = std::to_string(WM_SIZE);
    // The size messages carry wParam 1 for the minimise, 0 for the restore, 2 for the maximise and
    // 0 for the return to normal.
    EXPECT_EQ((std::vector<std::string>{"w " + size + " 1", "w " + size + " 0", "w " + size + " 2",
                                        "w " + size + " 0"}),
              t_log);
    // Hiding returns true, since the window was visible.
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    // The screen is 1920 by 1080 and the work area is 40 rows shorter; an unknown metric gives 0.
    EXPECT_EQ(1920, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(1080, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ((RectC{0, 0, 1920, 1040}), GetWorkArea());
    EXPECT_EQ(0, GetSystemMetrics(9999));
}

TEST_F(WindowGeometryTest, ActivationAndForegroundMoveBetweenTopLevelWindows) {
    const WindowHandle one = Make("one", {}, WS_POPUP | WS_VISIBLE);
    const WindowHandle two = Make("two", {}, WS_POPUP | WS_VISIBLE);
    const WindowHandle child = Make("child", {}, WS_VISIBLE, two);
    SetActiveWindow(one);
    t_log.clear();
    // Activating a child activates its top-level window and returns the window that was active
    // before.
    EXPECT_EQ(one, SetActiveWindow(child));
    EXPECT_EQ(two, GetActiveWindow()) << "the top-level window of the child";
    const std::string activate = std::to_string(WM_ACTIVATE);
    // one is told it lost activation (wParam 0) and two that it gained it (1), and then two gets
    // the focus with one's handle as wParam.
    EXPECT_EQ((std::vector<std::string>{"one " + activate + " 0", "two " + activate + " 1",
                                        "two " + std::to_string(WM_SETFOCUS) + " " +
                                            std::to_string(reinterpret_cast<uintptr_t>(one))}),
              t_log);
    // The focus goes to the top-level window, not to the child that was passed in.
    EXPECT_EQ(two, GetFocus());
    ASSERT_TRUE(SetForegroundWindow(one));
    EXPECT_EQ(one, GetForegroundWindow());
    EXPECT_EQ(one, GetActiveWindow());
    // Destroying the foreground window leaves no foreground or active window; one was made first,
    // so it is the first entry of made_.
    DestroyWindow(one);
    made_.erase(made_.begin());
    EXPECT_EQ(nullptr, GetForegroundWindow());
    EXPECT_EQ(nullptr, GetActiveWindow());
    // A destroyed window can't be brought to the foreground.
    EXPECT_FALSE(SetForegroundWindow(one));
}

TEST_F(WindowGeometryTest, OwnedWindowsGoBeforeTheirOwner) {
    const WindowHandle owner = Make("owner", {}, WS_POPUP);
    // The owned windows take the default rect and style, with only the owner set.
    WindowParamsC params;
    params.className = "GeometryLogged";
    params.owner = owner;
    params.text = "first";
    const WindowHandle first = CreateWindow(params);
    params.text = "second";
    const WindowHandle second = CreateWindow(params);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(owner, GetWindowOwner(first));
    EXPECT_EQ(nullptr, GetParent(first)) << "an owned window is top-level";
    // first is destroyed here and owner just below, so made_ is emptied to leave TearDown nothing
    // to destroy twice.
    DestroyWindow(first);
    made_.clear();
    t_log.clear();
    // Destroying the owner destroys the remaining owned window first, as the log order shows.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(second));
    const std::string destroy = std::to_string(WM_DESTROY);
    EXPECT_EQ((std::vector<std::string>{"second " + destroy + " 0", "owner " + destroy + " 0"}),
              t_log);
    params.owner = owner;
    // A gone owner makes CreateWindow fail.
    EXPECT_EQ(nullptr, CreateWindow(params)) << "the owner is gone";
}

TEST_F(WindowGeometryTest, CaptureIsTakenAndGivenBack) {
    const WindowHandle one = Make("one", {}, WS_POPUP);
    const WindowHandle two = Make("two", {}, WS_POPUP);
    // SetCapture returns the previous capture window, which is none at first.
    EXPECT_EQ(nullptr, SetCapture(one));
    EXPECT_EQ(one, SetCapture(two));
    EXPECT_EQ(two, GetCapture());
    // Releasing when no capture is left fails.
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_FALSE(ReleaseCapture());
    const std::string changed = std::to_string(WM_CAPTURECHANGED);
    // Each window that loses the capture is told, with wParam 0: one when two takes it, and two
    // when it is released.
    EXPECT_EQ((std::vector<std::string>{"one " + changed + " 0", "two " + changed + " 0"}), t_log);
    SetCapture(one);
    // Destroying the capture window clears the capture.
    DestroyWindow(one);
    made_.erase(made_.begin());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(WindowGeometryTest, CtrlKeysCopyAndPasteThroughTheClipboardWithTheKeyStateHeld) {
    const WindowHandle frame = Make("frame", {}, WS_POPUP);
    WindowParamsC params;
    params.className = "Edit";
    params.parent = frame;
    params.style = WS_CHILD | WS_VISIBLE;
    params.text = "copy me";
    const WindowHandle source = CreateWindow(params);
    params.text = "";
    const WindowHandle target = CreateWindow(params);
    params.style |= ES_PASSWORD;
    params.text = "secret";
    const WindowHandle password = CreateWindow(params);

    // Ctrl+A then Ctrl+C copies the whole text of `source`, and two Ctrl+V presses paste it twice
    // into the empty target. The password edit's Ctrl+C leaves the clipboard as it was.
    EmptyClipboard();
    PressKey(source, 'A', kWithControl);
    PressKey(source, 'C', kWithControl);
    PressKey(target, 'V', kWithControl);
    PressKey(target, 'V', kWithControl);
    PressKey(password, 'A', kWithControl);
    PressKey(password, 'C', kWithControl);
    // The checks follow the pump so that any messages the key presses left queued are handled
    // first.
    PumpPendingMessages();
    EXPECT_EQ("copy me", GetClipboardText().value_or("none")) << "never a password";
    EXPECT_EQ("copy mecopy me", GetWindowText(target));
    // The Control key state held during each press is released afterwards.
    EXPECT_EQ(0, GetAsyncKeyState(VK_CONTROL)) << "released after the key";

    // Selecting the first four characters and cutting moves "copy" to the clipboard, and Shift+X
    // then types X at the start of the text.
    SendMessage(target, EM_SETSEL, 0, 4);
    SendMessage(target, WM_CUT, 0, 0);
    EXPECT_EQ(" mecopy me", GetWindowText(target));
    EXPECT_EQ("copy", GetClipboardText().value_or("none"));
    PressKey(target, 'X', kWithShift);
    PumpPendingMessages();
    EXPECT_EQ("X mecopy me", GetWindowText(target)) << "Shift makes a capital";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(WindowSizeMessage, MoveWindowTellsTheClientSizeAsSetWindowPosDoes) {
    // A static, so the class procedure reaches it without a capture; thread_local keeps it per
    // thread, like t_log.
    static thread_local intptr_t lastSize = 0;
    RegisterWindowClass(
        "SizeLogged",
        [](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            if (message == WM_SIZE) {
                lastSize = lParam;
            }
            return DefWindowProc(window, message, wParam, lParam);
        });
    WindowParamsC params;
    params.className = "SizeLogged";
    params.style = WS_OVERLAPPEDWINDOW;
    params.rect = {0, 0, 300, 200};
    const WindowHandle window = CreateWindow(params);
    ASSERT_NE(window, nullptr);
    // MoveWindow sets the outer rect to 400 by 300, so the client is smaller by the frame. The
    // size message's lParam packs the client width into the low 16 bits and the height above them,
    // as SetWindowPos's does.
    ASSERT_TRUE(MoveWindow(window, {0, 0, 400, 300}));
    const RectC client = GetClientRect(window);
    EXPECT_LT(client.Width(), 400);
    EXPECT_EQ(lastSize, static_cast<intptr_t>(client.Width() | (client.Height() << 16)));
    DestroyWindow(window);
}

}  // namespace
}  // namespace platform
