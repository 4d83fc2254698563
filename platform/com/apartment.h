// The thread an object belongs to. Objects of the browser and its documents live in the
// apartment of the thread that made them: calls from any other thread are refused with
// RPC_E_WRONG_THREAD.
#pragma once

#include <cstdint>

#include "platform/com/hresult.h"

namespace platform {

class ApartmentC {
public:
    // Belongs to the calling thread.
    ApartmentC();

    uint32_t GetThreadId() const { return threadId_; }
    bool IsCurrentThread() const;
    // S_OK on the owner's thread, RPC_E_WRONG_THREAD on any other.
    HRESULT Check() const { return IsCurrentThread() ? S_OK : RPC_E_WRONG_THREAD; }

private:
    uint32_t threadId_;
};

}  // namespace platform
