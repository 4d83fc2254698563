#include "engine/util/wait_cursor.h"

WaitCursorC::WaitCursorC(uint32_t cursorId)
    : previous_(platform::SetCursor(platform::LoadSystemCursor(cursorId))) {}

WaitCursorC::~WaitCursorC() {
    platform::SetCursor(previous_);
}
