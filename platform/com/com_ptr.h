// A smart pointer that holds one reference of a component interface.
#pragma once

#include <utility>

#include "platform/com/unknown.h"

namespace platform {

template <typename T>
class ComPtrC {
public:
    ComPtrC() = default;
    ComPtrC(std::nullptr_t) {}
    // Takes a reference of its own.
    ComPtrC(T* object) : object_(object) {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    ComPtrC(const ComPtrC& other) : ComPtrC(other.object_) {}
    ComPtrC(ComPtrC&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // From a pointer to a derived type.
    template <typename U>
    ComPtrC(const ComPtrC<U>& other) : ComPtrC(static_cast<T*>(other.Get())) {}
    ~ComPtrC() { Reset(); }

    ComPtrC& operator=(ComPtrC other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over a reference that the caller owns.
    static ComPtrC Attach(T* object) {
        ComPtrC result;
        result.object_ = object;
        return result;
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(object_, nullptr); }

    void Reset() {
        if (T* object = std::exchange(object_, nullptr)) {
            object->Release();
        }
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const ComPtrC& other) const { return object_ == other.object_; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

    // The object's interface U through QueryInterface; null when it has none.
    template <typename U>
    ComPtrC<U> As() const {
        void* found = nullptr;
        if (object_ == nullptr || Failed(object_->QueryInterface(U::kIid, &found))) {
            return {};
        }
        return ComPtrC<U>::Attach(static_cast<U*>(found));
    }

private:
    T* object_ = nullptr;
};

}  // namespace platform
