// An open registry key that is closed when the holder goes.
#pragma once

#include "platform/registry/registry.h"

namespace platform {

class ScopedKeyC {
public:
    ScopedKeyC() = default;
    ~ScopedKeyC() { Reset(); }
    ScopedKeyC(const ScopedKeyC&) = delete;
    ScopedKeyC& operator=(const ScopedKeyC&) = delete;

    HKEY Get() const { return key_; }
    // Where an opening call puts the handle; a handle held before is closed first.
    HKEY* Out() {
        Reset();
        return &key_;
    }
    // Gives up the handle without closing it.
    HKEY Release() {
        HKEY key = key_;
        key_ = nullptr;
        return key;
    }
    void Reset() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }

private:
    HKEY key_ = nullptr;
};

}  // namespace platform
