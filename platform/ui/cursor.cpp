/*
 * Hands out the addresses of a fixed table's entries as cursor handles and keeps each thread's
 * current cursor, which starts at the arrow and which SetCursor swaps.
 */
#include "platform/ui/cursor.h"

#include <array>

namespace platform {

struct CursorTag {
    uint32_t id;
};

namespace {

constexpr std::array<CursorTag, 6> kSystemCursors{
    {{IDC_ARROW}, {IDC_IBEAM}, {IDC_WAIT}, {IDC_CROSS}, {IDC_HAND}, {IDC_APPSTARTING}}};

thread_local CursorHandle t_cursor = &kSystemCursors[0];

}  // namespace

CursorHandle LoadSystemCursor(uint32_t id) {
    for (const CursorTag& cursor : kSystemCursors) {
        if (cursor.id == id) {
            // Same id, same static entry, so the handle stays the same for the program's life.
            return &cursor;
        }
    }
    return nullptr;
}

CursorHandle SetCursor(CursorHandle cursor) {
    const CursorHandle previous = t_cursor;
    t_cursor = cursor;
    return previous;
}

CursorHandle GetCursor() {
    return t_cursor;
}

}  // namespace platform
