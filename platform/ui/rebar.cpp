/*
 * Runs the rebar control: the state keeps its bands in order, and every message that inserts,
 * deletes, moves, shows, hides or resizes a band lays the bar out again. LayOut puts the visible
 * bands into rows at RBBS_BREAK, fits each row to the rebar's width, sizes the rows from their
 * children, then moves the child windows and the rebar and sends RBN_HEIGHTCHANGE when the bar's
 * height changed. OnBandMessage answers the messages that name a band by index, OnRebarMessage the
 * rest, and FindRebarBandOfChild uses only messages.
 */
#include "platform/ui/rebar.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/font.h"

namespace platform {

namespace {

// A header is a 10-pixel gripper plus, for a shown title, the title's text width and a 4-pixel
// margin.
constexpr int32_t kGripperWidth = 10;
constexpr int32_t kTitleMargin = 4;
// The chevron takes the rightmost 14 pixels of its band, out of the child's room.
constexpr int32_t kChevronWidth = 14;
constexpr int32_t kBandMargin = 2;  // above and below a band's child
// Space between rows; the bar's height leaves out the gap after the last row.
constexpr int32_t kRowGap = 2;

struct BandC {
    RebarBandInfoC info;  // mask unused
    // Set once RBBIM_HEADERSIZE has been applied; from then on cxHeader replaces the computed
    // gripper and title width, even when it is zero.
    bool hasHeaderSize = false;
    // Computed by the layout:
    RectC rect;
    int32_t row = 0;
    int32_t header = 0;
    bool chevron = false;
};

struct RebarStateC {
    std::vector<BandC> bands;
    WindowHandle notify = nullptr;
    // rows and height hold the last layout's results, answered by RB_GETROWCOUNT and
    // RB_GETBARHEIGHT without laying out again.
    int32_t rows = 0;
    int32_t height = 0;
    // Set during LayOut so a message sent back from inside it does not start a second layout
    // halfway through.
    bool layingOut = false;
};

bool Visible(const BandC& band) {
    return (band.info.style & RBBS_HIDDEN) == 0;
}

int32_t HeaderWidth(const BandC& band) {
    if (band.hasHeaderSize) {
        return static_cast<int32_t>(band.info.cxHeader);
    }
    const uint32_t style = band.info.style;
    // A gripper shows unless RBBS_NOGRIPPER is set; a fixed-size band shows one only with
    // RBBS_GRIPPERALWAYS.
    const bool gripper = (style & RBBS_NOGRIPPER) == 0 &&
                         ((style & RBBS_FIXEDSIZE) == 0 || (style & RBBS_GRIPPERALWAYS) != 0);
    int32_t width = gripper ? kGripperWidth : 0;
    if (!band.info.text.empty() && (style & RBBS_HIDETITLE) == 0) {
        SizeC extent;
        GetTextExtent(GetDefaultGuiFont(), band.info.text, &extent);
        // E.g. a band with a gripper and a title 30 pixels wide gets 10 + 30 + 4 = 44.
        width += extent.cx + kTitleMargin;
    }
    return width;
}

int32_t MinimumWidth(const BandC& band) {
    return band.header + static_cast<int32_t>(band.info.cxMinChild);
}

// Gives one row's bands their widths: each what it asks for (at least its minimum), the last
// one the rest of the row; when they do not fit, bands give up width from the last one back,
// down to their minimum.
void FitRow(std::vector<BandC*>& row, int32_t width) {
    std::vector<int32_t> widths;
    int32_t sum = 0;
    for (BandC* band : row) {
        widths.push_back(std::max(static_cast<int32_t>(band->info.cx), MinimumWidth(*band)));
        sum += widths.back();
    }
    // Only the last band takes spare room: bands of 80 and 50 in a 200-wide row become 80 and 120.
    if (sum < width) {
        widths.back() += width - sum;
    }
    // E.g. width 200, bands asking 80 and 150 with minimums 50 and 140: the last gives 10, then
    // the first gives 20, ending at 60 and 140. If the minimums alone exceed the width, the loop
    // ends with sum still above it.
    for (size_t i = row.size(); i-- > 0 && sum > width;) {
        const int32_t give = std::min(sum - width, widths[i] - MinimumWidth(*row[i]));
        widths[i] -= give;
        sum -= give;
    }
    int32_t x = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        row[i]->rect.left = x;
        row[i]->rect.right = x + widths[i];
        x += widths[i];
    }
}

// Where the band's child goes: after the header, short of the chevron.
RectC ChildRect(const BandC& band) {
    // The chevron's width is taken from the right, but right never passes left of the header's
    // end, so a narrow band gives its child zero width rather than negative.
    int32_t right = band.rect.right - (band.chevron ? kChevronWidth : 0);
    right = std::max(right, band.rect.left + band.header);
    // The child is cyMinChild high below the top margin, not stretched to the row's height.
    return {band.rect.left + band.header, band.rect.top + kBandMargin, right,
            band.rect.top + kBandMargin + static_cast<int32_t>(band.info.cyMinChild)};
}

WindowHandle NotifyTarget(WindowHandle rebar, const RebarStateC& state) {
    return state.notify != nullptr ? state.notify : GetParent(rebar);
}

void LayOut(WindowHandle rebar, RebarStateC& state) {
    // MoveWindow on the rebar or a child, and the RBN_HEIGHTCHANGE notification, can reach this
    // procedure again; the flag makes those nested calls do nothing.
    if (state.layingOut) {
        return;
    }
    state.layingOut = true;
    const int32_t width = GetWindowRect(rebar).Width();
    std::vector<std::vector<BandC*>> rows;
    for (BandC& band : state.bands) {
        // A hidden band gets an empty rect and keeps its old row number; hidden bands never start
        // a row, while the first visible band always does, break or not.
        if (!Visible(band)) {
            band.rect = {};
            continue;
        }
        band.header = HeaderWidth(band);
        if (rows.empty() || (band.info.style & RBBS_BREAK) != 0) {
            rows.emplace_back();
        }
        band.row = static_cast<int32_t>(rows.size()) - 1;
        rows.back().push_back(&band);
    }
    // Rows are as high as their own bands with RBS_VARHEIGHT, else all as high as the highest.
    const bool varHeight = (GetWindowStyle(rebar) & RBS_VARHEIGHT) != 0;
    std::vector<int32_t> heights;
    for (const auto& row : rows) {
        int32_t height = 0;
        for (const BandC* band : row) {
            height =
                std::max(height, static_cast<int32_t>(band->info.cyMinChild) + 2 * kBandMargin);
        }
        heights.push_back(height);
    }
    const int32_t tallest = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
    // The children move once the layout is done: their procedures may call back.
    std::vector<std::pair<WindowHandle, RectC>> placements;
    int32_t top = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        auto& row = rows[r];
        FitRow(row, width);
        const int32_t height = varHeight ? heights[r] : tallest;
        for (BandC* band : row) {
            band->rect.top = top;
            band->rect.bottom = top + height;
            const int32_t childWidth = band->rect.Width() - band->header;
            // A chevron appears only when the band asks for one, has an ideal width and gives its
            // child less than it: width 150, header 44, ideal 120 leaves 106, so it shows.
            band->chevron = (band->info.style & RBBS_USECHEVRON) != 0 && band->info.cxIdeal > 0 &&
                            childWidth < static_cast<int32_t>(band->info.cxIdeal);
            if (band->info.child != nullptr) {
                placements.emplace_back(band->info.child, ChildRect(*band));
            }
        }
        top += height + kRowGap;
    }
    for (const auto& [child, rect] : placements) {
        MoveWindow(child, rect);
    }
    // The last row's gap is dropped: two 26-high rows give 26 + 2 + 26 = 54; no visible band gives
    // 0.
    const int32_t height = rows.empty() ? 0 : top - kRowGap;
    state.rows = static_cast<int32_t>(rows.size());
    const int32_t before = std::exchange(state.height, height);
    // With CCS_NORESIZE the rebar keeps its size; otherwise only its height changes to fit the
    // rows.
    if ((GetWindowStyle(rebar) & CCS_NORESIZE) == 0) {
        RectC rect = GetWindowRect(rebar);
        rect.bottom = rect.top + height;
        MoveWindow(rebar, rect);
    }
    // state.height is already updated, so a handler that asks RB_GETBARHEIGHT sees the new height;
    // layingOut is still set, so a layout it triggers is skipped.
    if (before != height) {
        NotifyHeaderC change{rebar, GetWindowId(rebar), RBN_HEIGHTCHANGE};
        SendMessage(NotifyTarget(rebar, state), WM_NOTIFY, change.idFrom,
                    reinterpret_cast<intptr_t>(&change));
    }
    state.layingOut = false;
}

// Copies only the members that info.mask names; the rest keep their values, so a band made by
// RB_INSERTBAND starts from RebarBandInfoC's defaults.
void Apply(BandC& band, const RebarBandInfoC& info) {
    const uint32_t mask = info.mask;
    if ((mask & RBBIM_STYLE) != 0)
        band.info.style = info.style;
    if ((mask & RBBIM_COLORS) != 0) {
        band.info.foreground = info.foreground;
        band.info.background = info.background;
    }
    if ((mask & RBBIM_TEXT) != 0)
        band.info.text = info.text;
    if ((mask & RBBIM_IMAGE) != 0)
        band.info.image = info.image;
    if ((mask & RBBIM_CHILD) != 0)
        band.info.child = info.child;
    if ((mask & RBBIM_CHILDSIZE) != 0) {
        band.info.cxMinChild = info.cxMinChild;
        band.info.cyMinChild = info.cyMinChild;
    }
    if ((mask & RBBIM_SIZE) != 0)
        band.info.cx = info.cx;
    if ((mask & RBBIM_ID) != 0)
        band.info.id = info.id;
    if ((mask & RBBIM_IDEALSIZE) != 0)
        band.info.cxIdeal = info.cxIdeal;
    if ((mask & RBBIM_LPARAM) != 0)
        band.info.param = info.param;
    if ((mask & RBBIM_HEADERSIZE) != 0) {
        band.info.cxHeader = info.cxHeader;
        band.hasHeaderSize = true;
    }
}

// Fills only the members that info->mask names and leaves the rest of *info untouched.
void Read(const BandC& band, RebarBandInfoC* info) {
    const uint32_t mask = info->mask;
    if ((mask & RBBIM_STYLE) != 0)
        info->style = band.info.style;
    if ((mask & RBBIM_COLORS) != 0) {
        info->foreground = band.info.foreground;
        info->background = band.info.background;
    }
    if ((mask & RBBIM_TEXT) != 0)
        info->text = band.info.text;
    if ((mask & RBBIM_IMAGE) != 0)
        info->image = band.info.image;
    if ((mask & RBBIM_CHILD) != 0)
        info->child = band.info.child;
    if ((mask & RBBIM_CHILDSIZE) != 0) {
        info->cxMinChild = band.info.cxMinChild;
        info->cyMinChild = band.info.cyMinChild;
    }
    if ((mask & RBBIM_SIZE) != 0) {
        // A visible band reports the width the layout gave it; a hidden one the width last asked
        // for.
        info->cx = Visible(band) ? static_cast<uint32_t>(band.rect.Width()) : band.info.cx;
    }
    if ((mask & RBBIM_ID) != 0)
        info->id = band.info.id;
    if ((mask & RBBIM_IDEALSIZE) != 0)
        info->cxIdeal = band.info.cxIdeal;
    if ((mask & RBBIM_LPARAM) != 0)
        info->param = band.info.param;
    if ((mask & RBBIM_HEADERSIZE) != 0)
        info->cxHeader = static_cast<uint32_t>(band.header);
}

// Writes one summary line and one line per band, each after indent, for AnswerCommonMessage;
// snprintf cuts each formatted part at 199 characters.
void Describe(WindowHandle, const RebarStateC& state, const std::string& indent, std::string* out) {
    char line[200];
    std::snprintf(line, sizeof line, "bands=%zu rows=%d height=%d\n", state.bands.size(),
                  state.rows, state.height);
    *out += indent + line;
    for (size_t i = 0; i < state.bands.size(); ++i) {
        const BandC& b = state.bands[i];
        const RectC& r = b.rect;
        std::snprintf(line, sizeof line,
                      "band %zu id=%u style=0x%04X row=%d [%d,%d %dx%d] header=%d min=%ux%u "
                      "ideal=%u",
                      i, b.info.id, b.info.style, b.row, r.left, r.top, r.Width(), r.Height(),
                      b.header, b.info.cxMinChild, b.info.cyMinChild, b.info.cxIdeal);
        *out += indent + line;
        if (b.info.child != nullptr) {
            *out += " child=" + GetClassName(b.info.child) + "#" +
                    std::to_string(GetWindowId(b.info.child));
        }
        if (b.chevron) {
            *out += " chevron";
        }
        if (!b.info.text.empty()) {
            *out += " \"" + b.info.text + "\"";
        }
        *out += "\n";
    }
}

BandC* BandAt(RebarStateC& state, uintptr_t index) {
    // Null past the end; an index of -1 wraps to the largest value and fails too.
    return index < state.bands.size() ? &state.bands[index] : nullptr;
}

// Handles the messages that address a band by index; nullopt means the message is not one of them
// and goes to OnRebarMessage's own cases.
std::optional<intptr_t> OnBandMessage(WindowHandle rebar, RebarStateC& state, uint32_t message,
                                      uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case RB_INSERTBAND: {
            const auto* info = reinterpret_cast<const RebarBandInfoC*>(lParam);
            if (info == nullptr) {
                return 0;
            }
            BandC band;
            Apply(band, *info);
            // A negative index appends, and one past the count is clamped to the end: index 7 with
            // 3 bands inserts at 3.
            const size_t at = static_cast<intptr_t>(wParam) < 0
                                  ? state.bands.size()
                                  : std::min<size_t>(wParam, state.bands.size());
            state.bands.insert(state.bands.begin() + static_cast<ptrdiff_t>(at), band);
            LayOut(rebar, state);
            return 1;
        }
        case RB_DELETEBAND:
            if (BandAt(state, wParam) == nullptr) {
                return 0;
            }
            state.bands.erase(state.bands.begin() + static_cast<ptrdiff_t>(wParam));
            LayOut(rebar, state);
            return 1;
        case RB_SETBANDINFO: {
            BandC* band = BandAt(state, wParam);
            if (band == nullptr || lParam == 0) {
                return 0;
            }
            Apply(*band, *reinterpret_cast<const RebarBandInfoC*>(lParam));
            LayOut(rebar, state);
            return 1;
        }
        case RB_GETBANDINFO: {
            BandC* band = BandAt(state, wParam);
            if (band == nullptr || lParam == 0) {
                return 0;
            }
            Read(*band, reinterpret_cast<RebarBandInfoC*>(lParam));
            return 1;
        }
        case RB_GETRECT:
        case RB_GETBANDBORDERS: {
            BandC* band = BandAt(state, wParam);
            if (band == nullptr || lParam == 0 || !Visible(*band)) {
                return 0;
            }
            *reinterpret_cast<RectC*>(lParam) =
                message == RB_GETRECT ? band->rect
                                      : RectC{band->header, kBandMargin, 0, kBandMargin};
            return 1;
        }
        case RB_GETROWHEIGHT: {
            BandC* band = BandAt(state, wParam);
            return band == nullptr || !Visible(*band) ? 0 : band->rect.Height();
        }
        case RB_SHOWBAND: {
            BandC* band = BandAt(state, wParam);
            if (band == nullptr) {
                return 0;
            }
            band->info.style =
                lParam != 0 ? (band->info.style & ~RBBS_HIDDEN) : (band->info.style | RBBS_HIDDEN);
            LayOut(rebar, state);
            return 1;
        }
        case RB_MAXIMIZEBAND:
        case RB_MINIMIZEBAND: {
            BandC* band = BandAt(state, wParam);
            if (band == nullptr) {
                return 0;
            }
            if (message == RB_MINIMIZEBAND) {
                band->info.cx = static_cast<uint32_t>(MinimumWidth(*band));
            } else {
                // Maximizing with lParam set and an ideal width asks for header plus ideal (44 +
                // 120 = 164); otherwise the whole rebar width, which FitRow then cuts back to fit
                // the row.
                band->info.cx = lParam != 0 && band->info.cxIdeal > 0
                                    ? static_cast<uint32_t>(band->header) + band->info.cxIdeal
                                    : static_cast<uint32_t>(GetWindowRect(rebar).Width());
            }
            LayOut(rebar, state);
            return 0;
        }
        case RB_MOVEBAND: {
            if (BandAt(state, wParam) == nullptr || BandAt(state, lParam) == nullptr) {
                return 0;
            }
            // The band is copied out before erase, and lParam counts positions in the list without
            // it: moving 0 to 2 in A B C gives B C A.
            BandC band = state.bands[wParam];
            state.bands.erase(state.bands.begin() + static_cast<ptrdiff_t>(wParam));
            state.bands.insert(state.bands.begin() + lParam, band);
            LayOut(rebar, state);
            return 1;
        }
        case RB_PUSHCHEVRON: {
            BandC* band = BandAt(state, wParam);
            if (band == nullptr || !band->chevron) {
                return 0;
            }
            NmRebarChevronC push;
            push.hdr = {rebar, GetWindowId(rebar), RBN_CHEVRONPUSHED};
            push.band = static_cast<uint32_t>(wParam);
            push.id = band->info.id;
            push.param = band->info.param;
            // The chevron's rectangle is the band's rightmost 14 pixels over its full height, in
            // rebar coordinates.
            push.chevron = {band->rect.right - kChevronWidth, band->rect.top, band->rect.right,
                            band->rect.bottom};
            push.appParam = lParam;
            SendMessage(NotifyTarget(rebar, state), WM_NOTIFY, push.hdr.idFrom,
                        reinterpret_cast<intptr_t>(&push));
            return 0;
        }
        default:
            return std::nullopt;
    }
}

intptr_t OnRebarMessage(WindowHandle rebar, RebarStateC& state, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
    if (auto result = OnBandMessage(rebar, state, message, wParam, lParam)) {
        return *result;
    }
    switch (message) {
        case RB_GETBANDCOUNT:
            return static_cast<intptr_t>(state.bands.size());
        case RB_GETROWCOUNT:
            return state.rows;
        case RB_GETBARHEIGHT:
            return state.height;
        case RB_IDTOINDEX:
            for (size_t i = 0; i < state.bands.size(); ++i) {
                if (state.bands[i].info.id == wParam) {
                    return static_cast<intptr_t>(i);
                }
            }
            return -1;
        case RB_SETPARENT:
            // Answers the previous target, null when none was set; setting null goes back to
            // notifying the parent.
            return reinterpret_cast<intptr_t>(
                std::exchange(state.notify, reinterpret_cast<WindowHandle>(wParam)));
        case WM_SIZE:
            LayOut(rebar, state);
            return 0;
        default:
            return AnswerCommonMessage<Describe>(rebar, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t RebarProc(WindowHandle rebar, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<RebarStateC, OnRebarMessage>(rebar, message, wParam, lParam);
}

int32_t FindRebarBandOfChild(WindowHandle rebar, WindowHandle child) {
    // Works only through messages, asking each band for its child; a null child never matches, so
    // it gives -1 rather than a childless band.
    const auto count = static_cast<int32_t>(SendMessage(rebar, RB_GETBANDCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i) {
        RebarBandInfoC info;
        info.mask = RBBIM_CHILD;
        if (SendMessage(rebar, RB_GETBANDINFO, static_cast<uintptr_t>(i),
                        reinterpret_cast<intptr_t>(&info)) != 0 &&
            child != nullptr && info.child == child) {
            return i;
        }
    }
    return -1;
}

}  // namespace platform
