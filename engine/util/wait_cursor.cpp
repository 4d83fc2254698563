/*
 * Saves the cursor that SetCursor replaced and restores it on destruction.
 */
#include "engine/util/wait_cursor.h"

namespace engine {

WaitCursorC::WaitCursorC(uint32_t cursorId)
    : previous_(platform::SetCursor(platform::LoadSystemCursor(cursorId))) {}

WaitCursorC::~WaitCursorC() {
    platform::SetCursor(previous_);
}

}  // namespace engine
