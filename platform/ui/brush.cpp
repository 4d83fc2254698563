/*
 * Keeps brushes as records in a shared handle table, each holding a colour (none for the hollow
 * brush) and a stock flag. Created brushes are new records. Stock brushes are made once and handed
 * out again: solid ones by colour from a map, the hollow one on the first GetStockBrush call.
 * Deletion refuses stock records, and every query looks the record up again, so a deleted handle
 * fails like an unknown one.
 */
#include "platform/ui/brush.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ui/handle_table.h"

namespace platform {

// An empty color marks the hollow brush; stock marks the records that DeleteBrush must keep.
struct BrushRecordC {
    std::optional<ColorRef> color;  // none: hollow
    bool stock = false;
};

namespace {

using BrushTableC = HandleTableC<BrushTag, BrushRecordC>;

BrushHandle AddBrush(std::optional<ColorRef> color, bool stock) {
    return BrushTableC::Get().Add(std::make_shared<BrushRecordC>(BrushRecordC{color, stock}));
}

}  // namespace

BrushHandle CreateSolidBrush(ColorRef color) {
    // The top byte is cleared, so 0x12345678 becomes the brush colour 0x00345678.
    return AddBrush(color & 0x00FFFFFFu, false);
}

BrushHandle StockSolidBrush(ColorRef color) {
    static std::mutex mutex;
    // One brush per masked colour for the life of the process; the map is never freed. The mutex
    // makes lookup and creation one step, so two threads never make two brushes for one colour.
    static auto* brushes = new std::map<ColorRef, BrushHandle>;
    std::lock_guard lock(mutex);
    BrushHandle& brush = (*brushes)[color & 0x00FFFFFFu];
    if (brush == nullptr) {
        brush = AddBrush(color & 0x00FFFFFFu, true);
    }
    return brush;
}

BrushHandle GetStockBrush(int index) {
    // Made on the first call as a stock record, so every NULL_BRUSH answer is the same handle.
    static const BrushHandle hollow = AddBrush(std::nullopt, true);
    switch (index) {
        case WHITE_BRUSH:
            return StockSolidBrush(MakeRgb(255, 255, 255));
        case LTGRAY_BRUSH:
            return StockSolidBrush(MakeRgb(192, 192, 192));
        case GRAY_BRUSH:
            return StockSolidBrush(MakeRgb(128, 128, 128));
        case DKGRAY_BRUSH:
            return StockSolidBrush(MakeRgb(64, 64, 64));
        case BLACK_BRUSH:
            return StockSolidBrush(MakeRgb(0, 0, 0));
        case NULL_BRUSH:
            return hollow;
        default:
            return nullptr;
    }
}

bool DeleteBrush(BrushHandle brush) {
    auto record = BrushTableC::Get().Find(brush);
    // Remove runs only for a record that was found and is not stock.
    return record != nullptr && !record->stock && BrushTableC::Get().Remove(brush);
}

bool GetBrushColor(BrushHandle brush, ColorRef* color) {
    auto record = BrushTableC::Get().Find(brush);
    if (record == nullptr || !record->color || color == nullptr) {
        return false;
    }
    *color = *record->color;
    return true;
}

bool FillRectWithBrush(DcHandle dc, const RectC& rect, BrushHandle brush) {
    auto record = BrushTableC::Get().Find(brush);
    if (record == nullptr || GetCurrentBitmap(dc) == nullptr) {
        return false;
    }
    // A hollow record reports success without drawing anything.
    return !record->color || FillRect(dc, rect, *record->color);
}

}  // namespace platform
