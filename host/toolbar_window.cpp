/*
 * Implements the host toolbar as a native toolbar window whose parent is a reflection window,
 * which itself sits in the rebar. Create subclasses the toolbar, hooks the rebar and links the
 * reflection window back to this object. Messages then arrive three ways: through the toolbar's
 * own procedure (sizing, child-window notifications, command queries, destruction), through the
 * reflection window's WM_COMMAND and WM_NOTIFY, and through the rebar hook. controls_ owns the
 * ControlC objects in layout order. Each control takes an id from TakeNextId, and each visible one
 * also gets a native button, placed by counting the visible controls before it. Layout runs from a
 * posted WM_SIZE, and WM_NCDESTROY tears everything down and deletes the object.
 */
#include "host/toolbar_window.h"

#include <algorithm>
#include <cstring>

#include "host/command.h"
#include "host/control.h"
#include "host/host_module.h"
#include "host/image_match.h"
#include "host/pointer_set.h"
#include "host/rebar_subclass.h"
#include "host/toolbar_command_query.h"
#include "platform/base/messages.h"
#include "platform/browser/input_object.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/brush.h"
#include "platform/ui/disabled_image.h"
#include "platform/ui/font.h"
#include "platform/ui/rebar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window_geometry.h"

namespace host {

namespace {

constexpr char kReflectionClass[] = "TervikReflectionWindow";
constexpr uint32_t kToolBarStyles =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPSIBLINGS | platform::WS_TABSTOP |
    platform::TBSTYLE_TRANSPARENT | platform::TBSTYLE_LIST | platform::TBSTYLE_FLAT |
    platform::TBSTYLE_TOOLTIPS | platform::CCS_NODIVIDER | platform::CCS_NOPARENTALIGN |
    platform::CCS_NORESIZE | platform::CCS_TOP;
constexpr intptr_t kExtendedStyles =
    platform::TBSTYLE_EX_DRAWDDARROWS | platform::TBSTYLE_EX_MIXEDBUTTONS;
// This is the floor for every non-separator control's width in Layout. Separators keep their own
// width, even zero.
constexpr int kMinimumWidth = 10;
// The height of the band, and of the buttons made for it.
constexpr int kBandHeight = 22;

// Create stores the object in the reflection window's user data and Destroy clears it. The result
// is therefore null before creation finishes and after teardown.
ToolBarWindowC* ToolBarOfReflection(platform::WindowHandle reflection) {
    return reinterpret_cast<ToolBarWindowC*>(platform::GetWindowUserData(reflection));
}

bool IsVisible(const ControlC& control) {
    return (control.GetFlags() & kControlHidden) == 0;
}

}  // namespace

platform::WindowHandle ToolBarWindowC::CreateReflectionWindow(platform::WindowHandle parent) {
    // The static's initializer registers the class once. Its procedure forwards only WM_COMMAND
    // and WM_NOTIFY, and only while the user data points at a toolbar.
    static const bool registered = platform::RegisterWindowClass(
        kReflectionClass,
        [](platform::WindowHandle window, uint32_t message, uintptr_t wParam,
           intptr_t lParam) -> intptr_t {
            ToolBarWindowC* toolbar = ToolBarOfReflection(window);
            if (toolbar != nullptr &&
                (message == platform::WM_COMMAND || message == platform::WM_NOTIFY)) {
                return toolbar->OnNotify(window, message, wParam, lParam);
            }
            return platform::DefWindowProc(window, message, wParam, lParam);
        });
    (void)registered;
    platform::WindowParamsC params;
    params.className = kReflectionClass;
    params.text = kReflectionClass;
    params.style = platform::WS_CHILD | platform::WS_VISIBLE;
    params.parent = parent;
    return platform::CreateWindow(params);
}

ToolBarWindowC::ToolBarWindowC(platform::WebBrowserI* browser, platform::InputObjectI* band,
                               platform::InputObjectSiteI* site)
    : band_(band), site_(site), browser_(browser) {}

ToolBarWindowC* ToolBarWindowC::Create(platform::WebBrowserI* browser,
                                       platform::WindowHandle reflection,
                                       platform::InputObjectI* band,
                                       platform::InputObjectSiteI* site) {
    // The object is held in a unique_ptr until the window exists, so a failed CreateWindow frees
    // it. After release the window owns it, and WM_NCDESTROY deletes it.
    auto toolbar = std::unique_ptr<ToolBarWindowC>(new ToolBarWindowC(browser, band, site));
    platform::WindowParamsC params;
    params.className = platform::kToolbarClass;
    params.style = kToolBarStyles;
    params.parent = reflection;
    toolbar->window_ = platform::CreateWindow(params);
    if (toolbar->window_ == nullptr) {
        return nullptr;
    }
    ToolBarWindowC* self = toolbar.release();
    platform::SendMessage(self->window_, platform::TB_SETEXTENDEDSTYLE, 0, kExtendedStyles);
    // A copy of the toolbar's font, or of the default GUI font, is made and set on the window.
    // Destroy detaches it from the window and deletes it.
    const auto font = reinterpret_cast<platform::FontHandle>(
        platform::SendMessage(self->window_, platform::WM_GETFONT, 0, 0));
    platform::LogFontC description;
    if (platform::GetFontInfo(font != nullptr ? font : platform::GetDefaultGuiFont(),
                              &description)) {
        self->font_ = platform::CreateFontIndirect(description);
        platform::SendMessage(self->window_, platform::WM_SETFONT,
                              reinterpret_cast<uintptr_t>(self->font_), 0);
    }
    // toolbarProc_ keeps the replaced procedure. Every message this class does not fully answer is
    // passed on to it.
    self->toolbarProc_ = platform::SetWindowProc(
        self->window_,
        [self](platform::WindowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return self->OnToolBarMessage(message, wParam, lParam);
        });
    self->reflection_ = reflection;
    // The reflection window's parent is taken as the rebar. The hook is keyed by this object, so
    // Destroy removes just this toolbar's handler.
    self->rebar_ = platform::GetParent(reflection);
    if (self->rebar_ != nullptr) {
        HookRebar(self->rebar_, self,
                  [self](uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
                      return self->OnRebarMessage(message, wParam, lParam, result);
                  });
    }
    // Set last, so the reflection procedure only forwards to a fully set-up object.
    platform::SetWindowUserData(reflection, reinterpret_cast<intptr_t>(self));
    return self;
}

ToolBarWindowC::~ToolBarWindowC() = default;

void ToolBarWindowC::Destroy() {
    if (rebar_ != nullptr) {
        UnhookRebar(rebar_, this);
    }
    // The user data is cleared only if it still points at this object.
    if (platform::IsWindow(reflection_) && ToolBarOfReflection(reflection_) == this) {
        platform::SetWindowUserData(reflection_, 0);
    }
    // The controls are destroyed first, while the window, its image lists and its font still
    // exist.
    controls_.clear();
    // The normal and disabled image lists that GetImageIndex created are read back from the window
    // and destroyed here.
    for (const uint32_t message : {platform::TB_SETIMAGELIST, platform::TB_SETDISABLEDIMAGELIST}) {
        platform::ImageListDestroy(reinterpret_cast<platform::ImageListHandle>(
            platform::SendMessage(window_, message, 0, 0)));
    }
    if (logoImages_ != nullptr) {
        platform::ImageListDestroy(logoImages_);
    }
    if (font_ != nullptr) {
        platform::SendMessage(window_, platform::WM_SETFONT, 0, 0);
        platform::DeleteFont(font_);
    }
}

intptr_t ToolBarWindowC::OnToolBarMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case platform::WM_SIZE: {
            // This WM_SIZE is either a real resize or the relayout that PostRelayout posted. The
            // posted one has lParam 0, so its width is 0 and Layout measures the client width.
            // Either way the flag is cleared so that the next change can post again.
            relayoutPosted_ = false;
            const int width = platform::SizeFromParam(lParam).cx;
            Layout(width > 0 ? width : -1);
            break;
        }
        case platform::WM_SETTINGCHANGE:
            Layout(-1);
            break;
        case platform::WM_CTLCOLORSTATIC:
            // A label's text stands on the toolbar's own background.
            for (const auto& control : controls_) {
                if (control->GetType() == kControlLabel &&
                    control->GetWnd() == reinterpret_cast<platform::WindowHandle>(lParam)) {
                    return reinterpret_cast<intptr_t>(
                        platform::GetStockBrush(platform::NULL_BRUSH));
                }
            }
            return toolbarProc_(window_, message, wParam, lParam);
        case platform::WM_DRAWITEM: {
            const auto* draw = reinterpret_cast<const platform::DrawItemStructC*>(lParam);
            for (const auto& control : controls_) {
                // Only a child window that belongs to a control draws itself. Every other
                // owner-drawn item goes to the original procedure.
                if (draw != nullptr && control->GetWnd() == draw->window) {
                    return control->OnDrawItem(*draw) ? 1 : 0;
                }
            }
            return toolbarProc_(window_, message, wParam, lParam);
        }
        case platform::WM_COMMAND:
            // A non-zero lParam is a child window's notification, routed to the control that owns
            // that window. An lParam of 0 is a button click, given by id.
            if (lParam != 0) {
                // A notification of a control's child window.
                const auto child = reinterpret_cast<platform::WindowHandle>(lParam);
                for (const auto& control : controls_) {
                    if (control->GetWnd() == child) {
                        control->OnWindowCommand(platform::CommandCode(wParam));
                        return 0;
                    }
                }
                return toolbarProc_(window_, message, wParam, lParam);
            }
            Click(static_cast<int>(platform::CommandId(wParam)));
            return 0;
        case WM_FM_FIND_COMMAND:
            return FindCommandPlace(reinterpret_cast<const char*>(wParam),
                                    reinterpret_cast<ToolbarCommandPlaceC*>(lParam))
                       ? 1
                       : 0;
        case platform::WM_FM_DESCRIBE: {
            // The original procedure runs first and its result is returned unchanged. The command
            // lines are appended to the string at *lParam after it.
            const intptr_t result = toolbarProc_(window_, message, wParam, lParam);
            DescribeCommands(*reinterpret_cast<const std::string*>(wParam),
                             reinterpret_cast<std::string*>(lParam));
            return result;
        }
        case platform::WM_NCDESTROY: {
            // The object is deleted inside its own procedure. The original procedure and the
            // window handle are therefore copied to locals, and nothing of this object is used
            // after delete.
            const platform::WindowProc proc = toolbarProc_;
            const platform::WindowHandle window = window_;
            Destroy();
            delete this;
            return proc(window, message, wParam, lParam);
        }
        default:
            break;
    }
    return toolbarProc_(window_, message, wParam, lParam);
}

bool ToolBarWindowC::OnRebarMessage(uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    intptr_t* result) {
    // Only messages that come from this toolbar's own window are claimed, so several toolbars
    // sharing one rebar each take only their own. Everything else goes to the next handler.
    if (message == platform::WM_COMMAND &&
        reinterpret_cast<platform::WindowHandle>(lParam) == window_) {
        Click(static_cast<int>(platform::CommandId(wParam)));
        *result = 0;
        return true;
    }
    if (message == platform::WM_NOTIFY) {
        const auto* header = reinterpret_cast<const platform::NotifyHeaderC*>(lParam);
        if (header->windowFrom == window_ && header->code == platform::TBN_DROPDOWN) {
            DropDown(reinterpret_cast<const platform::NmToolbarC*>(lParam)->item);
            *result = platform::TBDDRET_DEFAULT;
            return true;
        }
    }
    return false;
}

intptr_t ToolBarWindowC::OnNotify(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
    // As the toolbar's parent, the reflection window receives the toolbar's click commands and its
    // notifications.
    if (message == platform::WM_COMMAND) {
        Click(static_cast<int>(platform::CommandId(wParam)));
        return 0;
    }
    const auto* header = reinterpret_cast<const platform::NotifyHeaderC*>(lParam);
    if (header->code == platform::TBN_DROPDOWN) {
        DropDown(reinterpret_cast<const platform::NmToolbarC*>(lParam)->item);
        return platform::TBDDRET_DEFAULT;
    }
    // Custom drawing is handled only for this toolbar's own window.
    if (header->code == platform::NM_CUSTOMDRAW && header->windowFrom == window_) {
        return OnCustomDraw(*reinterpret_cast<const platform::NmCustomDrawC*>(lParam));
    }
    // The old hot control's command hears that the mouse left and the new one's hears that it
    // arrived. An id of 0 or below means no item on that side.
    if (header->code == platform::TBN_HOTITEMCHANGE) {
        const auto* hot = reinterpret_cast<const platform::NmTbHotItemC*>(lParam);
        if (ControlC* old = hot->idOld > 0 ? FindControl(hot->idOld) : nullptr;
            old != nullptr && old->GetCommand() != nullptr) {
            old->GetCommand()->DoMouseOut(old);
        }
        if (ControlC* now = hot->idNew > 0 ? FindControl(hot->idNew) : nullptr;
            now != nullptr && now->GetCommand() != nullptr) {
            now->GetCommand()->DoMouseOver(now);
        }
        return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

intptr_t ToolBarWindowC::OnCustomDraw(const platform::NmCustomDrawC& draw) {
    // Asking for per-item notifications at prepaint is what makes the item stages below arrive at
    // all.
    if (draw.drawStage == platform::CDDS_PREPAINT) {
        return platform::CDRF_NOTIFYITEMDRAW;
    }
    ControlC* control = FindControl(static_cast<int>(draw.itemSpec));
    if (control == nullptr) {
        return platform::CDRF_DODEFAULT;
    }
    // Logo painting applies only after GetImageIndex has recorded a logo bitmap id. It does that
    // for a logo menu that is the only control when its image is requested.
    const bool isLogo = logoBitmapId_ != 0 && (control->GetFlags() & kControlLogoMenu) != 0;
    if (draw.drawStage == platform::CDDS_ITEMPREPAINT) {
        // A label's window shows its text; the logo is painted over its button afterwards.
        if (control->GetType() == kControlLabel) {
            return platform::CDRF_SKIPDEFAULT;
        }
        return isLogo ? platform::CDRF_NOTIFYPOSTPAINT : platform::CDRF_DODEFAULT;
    }
    if (draw.drawStage == platform::CDDS_ITEMPOSTPAINT && isLogo) {
        // The logo's image list is built on its first paint and kept until RemoveAll or Destroy.
        if (logoImages_ == nullptr) {
            const platform::BitmapHandle logo =
                platform::LoadBitmap(GetHostModuleHandle(), static_cast<uint32_t>(logoBitmapId_));
            const platform::SizeC size = platform::GetBitmapSize(logo);
            logoImages_ = logo != nullptr ? platform::ImageListCreate(
                                                size.cx, size.cy,
                                                platform::ILC_COLOR32 | platform::ILC_MASK, 1, 1)
                                          : nullptr;
            platform::ImageListAddMasked(logoImages_, logo, control->GetTransparentColor());
            platform::DeleteBitmap(logo);
        }
        // The image moves one pixel further while the item is both hot and selected, so it is
        // drawn at 3 pixels normally and at 4 when pressed.
        const bool pushed = (draw.itemState & platform::CDIS_HOT) != 0 &&
                            (draw.itemState & platform::CDIS_SELECTED) != 0;
        const int offset = pushed ? 4 : 3;
        platform::ImageListDraw(logoImages_, 0, draw.dc, draw.rect.left + offset,
                                draw.rect.top + offset, platform::ILD_TRANSPARENT);
    }
    return platform::CDRF_DODEFAULT;
}

// Measures the logo menu by building a throwaway toolbar with the same styles and one drop-down
// button carrying the bitmap. The width comes from that button's item rectangle, after which the
// probe and its image list are destroyed. The result is -1 when there is no bitmap or the probe
// cannot be made.
int ToolBarWindowC::LogoWidth(ControlC* control) {
    const platform::BitmapHandle bitmap = control->GetBitmap();
    if (bitmap == nullptr) {
        return -1;
    }
    platform::WindowParamsC params;
    params.className = platform::kToolbarClass;
    params.style = kToolBarStyles;
    params.rect = platform::GetClientRect(reflection_);
    params.parent = reflection_;
    const platform::WindowHandle probe = platform::CreateWindow(params);
    if (probe == nullptr) {
        return -1;
    }
    const platform::SizeC size = platform::GetBitmapSize(bitmap);
    const platform::ImageListHandle images = platform::ImageListCreate(
        size.cx, size.cy, platform::ILC_COLOR32 | platform::ILC_MASK, 1, 1);
    platform::ImageListAddMasked(images, bitmap, control->GetTransparentColor());
    platform::SendMessage(probe, platform::TB_SETEXTENDEDSTYLE, 0, kExtendedStyles);
    platform::SendMessage(probe, platform::TB_SETBITMAPSIZE, 0,
                          platform::MakeSizeParam(size.cx, size.cy));
    platform::SendMessage(probe, platform::TB_SETIMAGELIST, 0, reinterpret_cast<intptr_t>(images));
    platform::TbButtonC button;
    button.bitmap = 0;
    button.command = 1;
    button.style = platform::BTNS_DROPDOWN;
    platform::SendMessage(probe, platform::TB_INSERTBUTTON, 0, reinterpret_cast<intptr_t>(&button));
    platform::RectC rect;
    platform::SendMessage(probe, platform::TB_GETITEMRECT, 0, reinterpret_cast<intptr_t>(&rect));
    platform::DestroyWindow(probe);
    platform::ImageListDestroy(images);
    return rect.Width() - 8;
}

int ToolBarWindowC::TakeNextId() {
    constexpr int kLastId = 0xFFFE;
    // Ids rise from 1 up to kLastId. After that, the lowest id that FindControl cannot find is
    // reused, and nextId_ no longer moves. For example, with ids 1 and 2 in use, 3 is returned. 0
    // comes back when every id is taken.
    if (nextId_ <= kLastId) {
        return nextId_++;
    }
    for (int id = 1; id <= kLastId; ++id) {
        if (FindControl(id) == nullptr) {
            return id;
        }
    }
    return 0;
}

ControlC* ToolBarWindowC::FindControl(int id) {
    // Each top-level control's FindById is asked in order, and the first non-null answer wins.
    for (const auto& control : controls_) {
        if (ControlC* found = control->FindById(id)) {
            return found;
        }
    }
    return nullptr;
}

// Offers each top-level control to visit, followed by each entry of its container, if it has one.
// Entries carry the menu control's id and top-level controls carry 0. Controls without a command,
// or whose command id is null or empty, are skipped. The walk stops and returns true as soon as
// visit does.
bool ToolBarWindowC::VisitCommandControls(
    const std::function<bool(ControlC* control, const char* command, int menuId)>& visit) {
    const auto offer = [&](ControlI* control, int menuId) {
        const auto* command = static_cast<CommandC*>(control->GetCommand());
        if (command == nullptr || command->GetId() == nullptr || *command->GetId() == '\0') {
            return false;
        }
        return visit(static_cast<ControlC*>(control->GetControlImpl()), command->GetId(), menuId);
    };
    for (const auto& control : controls_) {
        if (offer(control.get(), 0)) {
            return true;
        }
        if (ControlContainerI* items = control->GetContainer()) {
            ControlPointerSetC all;
            items->GetAll(&all);
            for (int i = 0; i < all.GetSize(); ++i) {
                if (offer(all[i], control->GetId())) {
                    return true;
                }
            }
        }
    }
    return false;
}

void ToolBarWindowC::DescribeCommands(const std::string& indent, std::string* out) {
    // visit always answers false, so every command control is listed. For example, with indent "
    // " a line reads "  command 5 ToolBand.Nop in menu 3".
    VisitCommandControls([&](ControlC* control, const char* command, int menuId) {
        *out += indent + "command " + std::to_string(control->GetId()) + " " + command;
        *out += menuId != 0 ? " in menu " + std::to_string(menuId) + "\n" : "\n";
        return false;
    });
}

bool ToolBarWindowC::FindCommandPlace(const char* command, ToolbarCommandPlaceC* place) {
    if (command == nullptr || place == nullptr) {
        return false;
    }
    // strcmp makes the match exact and case-sensitive. The first control in VisitCommandControls'
    // order fills place.
    return VisitCommandControls([&](ControlC* control, const char* id, int menuId) {
        if (std::strcmp(id, command) != 0) {
            return false;
        }
        place->id = control->GetId();
        place->menuId = menuId;
        return true;
    });
}

void ToolBarWindowC::Click(int id) {
    // Every id is routed: menu items and controls added late keep taking new ids.
    if (ControlC* control = id > 0 ? FindControl(id) : nullptr) {
        control->Click();
    }
}

void ToolBarWindowC::DropDown(int id) {
    ControlC* control = FindControl(id);
    const intptr_t index =
        platform::SendMessage(window_, platform::TB_COMMANDTOINDEX, static_cast<uintptr_t>(id), 0);
    platform::RectC rect;
    // An unknown id, or an id without a native button, does nothing. Otherwise the item's
    // rectangle is turned into screen coordinates before the control drops down.
    if (control == nullptr || index < 0 ||
        platform::SendMessage(window_, platform::TB_GETITEMRECT, static_cast<uintptr_t>(index),
                              reinterpret_cast<intptr_t>(&rect)) == 0) {
        return;
    }
    platform::PointC topLeft{rect.left, rect.top};
    platform::PointC bottomRight{rect.right, rect.bottom};
    platform::ClientToScreen(window_, &topLeft);
    platform::ClientToScreen(window_, &bottomRight);
    control->DropDown({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

void ToolBarWindowC::NotifyFocus(bool hasFocus) {
    // Focus changes are reported to the site along with the band object; without a site nothing is
    // reported.
    if (site_ != nullptr) {
        site_->OnFocusChangeIS(band_, hasFocus);
    }
}

bool ToolBarWindowC::FocusFirstControl() {
    // Stops at the first visible control that takes the focus. Hidden controls are never asked.
    return std::any_of(controls_.begin(), controls_.end(), [](const auto& control) {
        return IsVisible(*control) && control->SetFocus();
    });
}

bool ToolBarWindowC::HasFocus() {
    return std::any_of(controls_.begin(), controls_.end(), [](const auto& control) {
        return IsVisible(*control) && control->HasFocus();
    });
}

// Finds the rebar band whose child is this toolbar or its reflection window. It ORs the style in,
// never clearing any bits, and can also set the band's ideal width. Only the first matching band
// is changed, and nothing happens without a rebar.
void ToolBarWindowC::SetBandStyle(uint32_t style, bool setIdealWidth, int idealWidth) {
    if (rebar_ == nullptr) {
        return;
    }
    const intptr_t count = platform::SendMessage(rebar_, platform::RB_GETBANDCOUNT, 0, 0);
    for (intptr_t index = 0; index < count; ++index) {
        platform::RebarBandInfoC info;
        info.mask = platform::RBBIM_CHILD | platform::RBBIM_STYLE;
        if (platform::SendMessage(rebar_, platform::RB_GETBANDINFO, static_cast<uintptr_t>(index),
                                  reinterpret_cast<intptr_t>(&info)) == 0 ||
            (info.child != window_ && info.child != reflection_)) {
            continue;
        }
        info.mask = platform::RBBIM_STYLE;
        info.style |= style;
        if (setIdealWidth) {
            info.mask |= platform::RBBIM_IDEALSIZE;
            info.cxIdeal = static_cast<uint32_t>(idealWidth);
        }
        platform::SendMessage(rebar_, platform::RB_SETBANDINFO, static_cast<uintptr_t>(index),
                              reinterpret_cast<intptr_t>(&info));
        return;
    }
}

void ToolBarWindowC::ShowBand(const char* classId) {
    // RBBS_BREAK starts a new rebar row for this toolbar's band before the browser is asked to
    // show the other band.
    SetBandStyle(platform::RBBS_BREAK, false, 0);
    if (browser_ != nullptr && classId != nullptr) {
        browser_->ShowBrowserBar(classId, true);
    }
}

ptrdiff_t ToolBarWindowC::IndexOf(ControlI* control) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [control](const auto& own) { return own.get() == control; });
    return found == controls_.end() ? -1 : found - controls_.begin();
}

void ToolBarWindowC::AddControl(ControlI* control) {
    auto* own = static_cast<ControlC*>(control->GetControlImpl());
    // Controls that come through the container interface are marked as added at run time. That
    // keeps them out of ShowControl's layout index.
    own->SetFlags(static_cast<int>(kControlAddedAtRunTime));
    Insert(controls_.size(), own);
}

// Layout controls keep their flags, so ShowControl's index counts them.
void ToolBarWindowC::AppendLayoutControl(ControlC* control) {
    Insert(controls_.size(), control);
}

void ToolBarWindowC::InsertBefore(ControlI* control, ControlI* reference) {
    // If the reference is not one of this toolbar's top-level controls, nothing happens and the
    // control is not taken into controls_.
    const ptrdiff_t at = IndexOf(reference);
    if (at >= 0) {
        auto* own = static_cast<ControlC*>(control->GetControlImpl());
        own->SetFlags(static_cast<int>(kControlAddedAtRunTime));
        Insert(static_cast<size_t>(at), own);
    }
}

void ToolBarWindowC::InsertAfter(ControlI* control, ControlI* reference) {
    const ptrdiff_t at = IndexOf(reference);
    if (at >= 0) {
        auto* own = static_cast<ControlC*>(control->GetControlImpl());
        own->SetFlags(static_cast<int>(kControlAddedAtRunTime));
        Insert(static_cast<size_t>(at) + 1, own);
    }
}

// Counts the visible controls before position. Hidden controls have no button, so this count is
// the native button index for a control at that position.
int ToolBarWindowC::VisibleBefore(size_t position) const {
    return static_cast<int>(std::count_if(controls_.begin(), controls_.begin() + position,
                                          [](const auto& own) { return IsVisible(*own); }));
}

void ToolBarWindowC::Insert(size_t position, ControlC* control) {
    // From here on controls_ owns the control. It gets its id and child windows before its button
    // is added, and a hidden control gets an id but no button.
    controls_.insert(controls_.begin() + static_cast<ptrdiff_t>(position),
                     std::unique_ptr<ControlC>(control));
    control->CreateInToolBar(this, TakeNextId());
    if (IsVisible(*control)) {
        InsertButton(control);
    }
}

void ToolBarWindowC::InsertButton(ControlC* control) {
    // The index counts only the visible controls before this one. For example, with A hidden, then
    // B, then C, inserting C's button uses index 1.
    const int position = VisibleBefore(static_cast<size_t>(IndexOf(control)));
    const int type = control->GetType();
    platform::TbButtonC button;
    button.command = control->GetId();
    button.bitmap = type == kControlSeparator ? 0 : GetImageIndex(control, false);
    const std::string text = type == kControlSeparator ? std::string() : control->GetText();
    if (!text.empty()) {
        // TB_ADDSTRING takes a string list that ends with an extra null, hence the added
        // terminator. The index it returns is stored in the button.
        const std::string packed = text + '\0';
        button.string = platform::SendMessage(window_, platform::TB_ADDSTRING, 0,
                                              reinterpret_cast<intptr_t>(packed.c_str()));
    }
    const bool sensitive = control->GetCommand() != nullptr && control->GetCommand()->IsSensitive();
    button.state = 0;
    // Buttons are enabled only when their command is sensitive. Menus are also enabled when they
    // have no command or carry kControlNoCommandId. Separators, labels and placeholders stay
    // disabled.
    if ((type == kControlButton && sensitive) ||
        (type == kControlMenu && (control->GetCommand() == nullptr || sensitive ||
                                  (control->GetFlags() & kControlNoCommandId) != 0))) {
        button.state = platform::TBSTATE_ENABLED;
    }
    // Text is shown when there is a string and the caption flag is set, when there is no image, or
    // for the logo menu.
    const bool showText = (button.string != -1 && (control->GetDisplayFlags() & kDisplayCaption)) ||
                          button.bitmap == platform::I_IMAGENONE ||
                          (control->GetFlags() & kControlLogoMenu) != 0;
    switch (type) {
        case kControlSeparator:
            button.style = platform::BTNS_SEP;
            // For separators and placeholders, the bitmap field carries the width in pixels.
            button.bitmap = control->GetWidth();
            break;
        case kControlMenu:
            button.style =
                platform::BTNS_AUTOSIZE |
                ((control->GetFlags() & kControlNoCommandId) != 0 ? platform::BTNS_WHOLEDROPDOWN
                                                                  : platform::BTNS_DROPDOWN);
            break;
        case kControlButton:
            button.style = platform::BTNS_AUTOSIZE;
            if ((control->GetFlags() & kControlToggle) != 0) {
                button.style |= platform::BTNS_CHECK;
            }
            break;
        case kControlLabel:
            button.style = platform::BTNS_SHOWTEXT;
            break;
        default:
            // A placeholder whose width the control's child window fills.
            button.style = platform::BTNS_SEP;
            button.bitmap = control->GetWidth();
            break;
    }
    if ((type == kControlButton || type == kControlMenu) && showText) {
        button.style |= platform::BTNS_SHOWTEXT;
    }
    if ((control->GetFlags() & kControlToggle) != 0 && type == kControlButton && sensitive &&
        control->GetCommand()->GetState() != 0) {
        button.state |= platform::TBSTATE_CHECKED;
    }
    platform::SendMessage(window_, platform::TB_INSERTBUTTON, static_cast<uintptr_t>(position),
                          reinterpret_cast<intptr_t>(&button));
    // The width that Layout uses is stored on the control. The logo menu gets the probe's width,
    // and buttons and menus get their item rectangle's width. A label without a width gets its
    // text extent plus 8, or 8 alone when the text is empty or cannot be measured.
    if ((control->GetFlags() & kControlLogoMenu) != 0 && type == kControlMenu) {
        control->SetWidth(LogoWidth(control));
    } else if (type == kControlButton || type == kControlMenu) {
        platform::RectC rect;
        platform::SendMessage(window_, platform::TB_GETITEMRECT, static_cast<uintptr_t>(position),
                              reinterpret_cast<intptr_t>(&rect));
        control->SetWidth(rect.Width());
        control->OnToolTipChanged();
    } else if (type == kControlLabel && control->GetWidth() == 0) {
        platform::SizeC extent;
        const auto font = reinterpret_cast<platform::FontHandle>(
            platform::SendMessage(window_, platform::WM_GETFONT, 0, 0));
        control->SetWidth(
            text.empty() ||
                    !platform::GetTextExtent(font != nullptr ? font : platform::GetDefaultGuiFont(),
                                             text, &extent)
                ? 8
                : extent.cx + 8);
    }
    // Buttons of another height than the band's are made once more at the toolbar's height.
    if (platform::SizeFromParam(platform::SendMessage(window_, platform::TB_GETBUTTONSIZE, 0, 0))
            .cy != kBandHeight) {
        platform::SendMessage(window_, platform::TB_DELETEBUTTON, static_cast<uintptr_t>(position),
                              0);
        platform::SendMessage(window_, platform::TB_INSERTBUTTON, static_cast<uintptr_t>(position),
                              reinterpret_cast<intptr_t>(&button));
    }
    // Layout is deferred through PostRelayout, so several inserts in a row cost a single layout.
    PostRelayout();
}

void ToolBarWindowC::DeleteButton(ControlC* control) {
    const intptr_t index = platform::SendMessage(window_, platform::TB_COMMANDTOINDEX,
                                                 static_cast<uintptr_t>(control->GetId()), 0);
    if (index >= 0) {
        platform::SendMessage(window_, platform::TB_DELETEBUTTON, static_cast<uintptr_t>(index), 0);
    }
}

// Returns an index into the normal image list, and adds a greyed copy to the disabled list with
// each new image so both lists grow together. A reused image adds nothing to either list.
int ToolBarWindowC::GetImageIndex(ControlC* control, bool reuse) {
    if (control->GetType() == kControlSeparator) {
        return 1;
    }
    const int bitmapId = control->GetBitmapId();
    const platform::BitmapHandle bitmap = bitmapId != 0 ? control->GetBitmap() : nullptr;
    if (bitmap == nullptr) {
        return platform::I_IMAGENONE;
    }
    // A logo menu that is the only control gets no list image. Its bitmap id is recorded instead,
    // and OnCustomDraw paints it.
    if (controls_.size() == 1 && controls_.front().get() == control &&
        (control->GetFlags() & kControlLogoMenu) != 0) {
        logoBitmapId_ = bitmapId;
        return platform::I_IMAGENONE;
    }
    const platform::ColorRef transparent = control->GetTransparentColor();
    auto normal = reinterpret_cast<platform::ImageListHandle>(
        platform::SendMessage(window_, platform::TB_GETIMAGELIST, 0, 0));
    const platform::SizeC size = platform::GetBitmapSize(bitmap);
    auto makeList = [&size] {
        return platform::ImageListCreate(size.cx, size.cy,
                                         platform::ILC_COLOR32 | platform::ILC_MASK, 0, 50);
    };
    // The first image sets the toolbar's bitmap size and creates the list. With reuse, an equal
    // image already in the list is shared instead of being added again.
    if (normal == nullptr) {
        platform::SendMessage(window_, platform::TB_SETBITMAPSIZE, 0,
                              platform::MakeSizeParam(size.cx, size.cy));
        normal = makeList();
        platform::SendMessage(window_, platform::TB_SETIMAGELIST, 0,
                              reinterpret_cast<intptr_t>(normal));
    } else if (reuse) {
        const int found = FindEqualImage(normal, bitmap, transparent);
        if (found >= 0) {
            return found;
        }
    }
    const int index = platform::ImageListAddMasked(normal, bitmap, transparent);
    auto disabled = reinterpret_cast<platform::ImageListHandle>(
        platform::SendMessage(window_, platform::TB_GETDISABLEDIMAGELIST, 0, 0));
    if (disabled == nullptr) {
        disabled = makeList();
        platform::SendMessage(window_, platform::TB_SETDISABLEDIMAGELIST, 0,
                              reinterpret_cast<intptr_t>(disabled));
    }
    const platform::BitmapHandle grey = platform::MakeDisabledBitmap(bitmap, transparent);
    platform::ImageListAddMasked(disabled, grey, transparent);
    platform::DeleteBitmap(grey);
    return index < 0 ? platform::I_IMAGENONE : index;
}

void ToolBarWindowC::PostRelayout() {
    // At most one relayout is pending at a time. OnToolBarMessage clears the flag when the posted
    // WM_SIZE arrives.
    if (!relayoutPosted_ && window_ != nullptr) {
        relayoutPosted_ = true;
        platform::PostMessage(window_, platform::WM_SIZE, 0, 0);
    }
}

void ToolBarWindowC::Layout(int width) {
    // A width of -1 means the client width, and a width of 0 or less lays nothing out.
    if (width == -1) {
        width = platform::GetClientRect(window_).Width();
    }
    if (width <= 0) {
        return;
    }
    auto layoutWidth = [](ControlC& control) {
        return control.GetType() == kControlSeparator ? control.GetWidth()
                                                      : std::max(control.GetWidth(), kMinimumWidth);
    };
    int sum = 0;
    int autoSized = 0;
    for (const auto& control : controls_) {
        if (IsVisible(*control)) {
            sum += layoutWidth(*control);
            autoSized += control->IsAutoSize() ? 1 : 0;
        }
    }
    // The spare width is split evenly among the auto-size controls, and any remainder of the
    // division stays unused. For example, width 300 with visible widths 50, 10 and 40 (sum 100)
    // and two auto-size controls gives each of them 100 extra.
    const int extra = autoSized > 0 && sum < width ? (width - sum) / autoSized : 0;
    int x = 0;
    for (const auto& control : controls_) {
        if (!IsVisible(*control)) {
            continue;
        }
        const int w = layoutWidth(*control) + (control->IsAutoSize() ? extra : 0);
        // The control moves its child window and the native button gets the same width, so the two
        // stay aligned.
        control->MoveTo(x, w);
        platform::TbButtonInfoC info;
        info.mask = platform::TBIF_SIZE;
        info.cx = static_cast<uint16_t>(w);
        platform::SendMessage(window_, platform::TB_SETBUTTONINFO,
                              static_cast<uintptr_t>(control->GetId()),
                              reinterpret_cast<intptr_t>(&info));
        x += w;
    }
    // The band's ideal width is the sum without the spare shares, and the chevron style is ORed
    // into the band on every layout.
    SetBandStyle(platform::RBBS_USECHEVRON, true, sum);
}

void ToolBarWindowC::RemoveAll() {
    // Buttons are deleted from the last one until none remain. The controls then go, ids restart
    // at 1 and the logo is dropped, so a new layout starts empty. Vertical padding is then set to
    // 6 and the extended styles are applied again.
    while (platform::SendMessage(window_, platform::TB_BUTTONCOUNT, 0, 0) > 0) {
        const intptr_t last = platform::SendMessage(window_, platform::TB_BUTTONCOUNT, 0, 0) - 1;
        platform::SendMessage(window_, platform::TB_DELETEBUTTON, static_cast<uintptr_t>(last), 0);
    }
    controls_.clear();
    nextId_ = 1;
    logoBitmapId_ = 0;
    if (logoImages_ != nullptr) {
        platform::ImageListDestroy(logoImages_);
        logoImages_ = nullptr;
    }
    const platform::SizeC padding =
        platform::SizeFromParam(platform::SendMessage(window_, platform::TB_GETPADDING, 0, 0));
    platform::SendMessage(window_, platform::TB_SETPADDING, 0,
                          platform::MakeSizeParam(padding.cx, 6));
    platform::SendMessage(window_, platform::TB_SETEXTENDEDSTYLE, 0, kExtendedStyles);
}

void ToolBarWindowC::RemoveControl(ControlI* control) {
    const ptrdiff_t at = IndexOf(control);
    // A control not found here is left alone, but a relayout is posted either way.
    if (at >= 0) {
        DeleteButton(controls_[static_cast<size_t>(at)].get());
        controls_.erase(controls_.begin() + at);
    }
    PostRelayout();
}

void ToolBarWindowC::ShowControl(int index, bool show) {
    // index counts only the layout's controls and skips those added at run time. Nothing happens
    // when the state already matches or the index is past the end.
    int layoutIndex = 0;
    for (auto& control : controls_) {
        if ((control->GetFlags() & kControlAddedAtRunTime) != 0) {
            continue;
        }
        if (layoutIndex++ != index) {
            continue;
        }
        const bool visible = IsVisible(*control);
        if (show && !visible) {
            const unsigned flags = control->GetFlags() & ~kControlHidden;
            // SetFlags only ORs bits in. Clearing everything and setting the rest back is how
            // kControlHidden is dropped before the button is added again.
            control->SetFlags(kControlFlagsClear);
            control->SetFlags(static_cast<int>(flags));
            InsertButton(control.get());
        } else if (!show && visible) {
            control->SetFlags(static_cast<int>(kControlHidden));
            DeleteButton(control.get());
        }
        return;
    }
}

void ToolBarWindowC::FindByCommandId(const char* id, ControlPointerSetC* found) {
    found->Clear();
    // Only top-level controls are searched, and a null or empty id finds nothing.
    const std::string wanted = id != nullptr ? id : "";
    for (const auto& control : controls_) {
        CommandI* command = control->GetCommand();
        const auto* own = command != nullptr ? static_cast<CommandC*>(command) : nullptr;
        if (!wanted.empty() && own != nullptr && own->GetId() != nullptr &&
            wanted == own->GetId()) {
            found->AddControl(control.get());
        }
    }
}

void ToolBarWindowC::FindByText(platform::CStringC text, ControlPointerSetC* found) {
    found->Clear();
    for (const auto& control : controls_) {
        // Only top-level controls are compared, and an empty text finds nothing.
        if (!text.IsEmpty() && text == control->GetText()) {
            found->AddControl(control.get());
        }
    }
}

void ToolBarWindowC::FindByBitmapId(int id, ControlPointerSetC* found) {
    found->Clear();
    for (const auto& control : controls_) {
        // Every top-level control whose bitmap id equals id matches, and that includes 0.
        if (control->GetBitmapId() == id) {
            found->AddControl(control.get());
        }
    }
}

void ToolBarWindowC::GetAll(ControlPointerSetC* found) {
    found->Clear();
    // found gets the top-level controls in layout order; menu entries are not included.
    for (const auto& control : controls_) {
        found->AddControl(control.get());
    }
}

}  // namespace host
