// A scoped cursor change: shows a system cursor while the object lives.
#pragma once

#include <cstdint>

#include "platform/ui/cursor.h"

namespace engine {

class WaitCursorC {
public:
    // Makes the system cursor `cursorId` (platform::IDC_WAIT, for instance) the calling thread's
    // cursor.
    explicit WaitCursorC(uint32_t cursorId);
    // Puts back the cursor that was shown before.
    ~WaitCursorC();
    WaitCursorC(const WaitCursorC&) = delete;
    WaitCursorC& operator=(const WaitCursorC&) = delete;

private:
    platform::CursorHandle previous_;
};

}  // namespace engine
