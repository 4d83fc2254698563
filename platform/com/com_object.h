// The implementation base of component objects: a reference count that any thread may change
// and QueryInterface over the interfaces the object implements.
#pragma once

#include <atomic>
#include <utility>

#include "platform/com/com_ptr.h"

namespace platform {

namespace com_detail {

// The object as interface I or one of the interfaces that I extends, when one has that id.
template <typename I>
void* CastIfMatches(I* object, const IID& iid) {
    if (iid == I::kIid) {
        return object;
    }
    if constexpr (requires { typename I::BaseI; }) {
        return CastIfMatches<typename I::BaseI>(object, iid);
    } else {
        return nullptr;
    }
}

template <typename First, typename... Rest>
struct FirstOfC {
    using Type = First;
};

}  // namespace com_detail

// Derive a component class from ComObjectC<Interface...>; make objects with MakeComObject. An
// object is deleted by the Release that drops its count to 0, on whichever thread that is.
template <typename... Interfaces>
class ComObjectC : public Interfaces... {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = FindInterface(iid);
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    uint32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

    uint32_t Release() override {
        const uint32_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) {
            delete this;
        }
        return count;
    }

protected:
    ComObjectC() = default;
    virtual ~ComObjectC() = default;
    ComObjectC(const ComObjectC&) = delete;
    ComObjectC& operator=(const ComObjectC&) = delete;

    // The object as the interface of that id, without a reference; null when it has none. A
    // class that answers further interfaces extends this.
    virtual void* FindInterface(const IID& iid) {
        using First = typename com_detail::FirstOfC<Interfaces...>::Type;
        if (iid == UnknownI::kIid) {
            return static_cast<UnknownI*>(static_cast<First*>(this));
        }
        void* found = nullptr;
        ((found = found != nullptr ? found : com_detail::CastIfMatches<Interfaces>(this, iid)),
         ...);
        return found;
    }

private:
    std::atomic<uint32_t> count_{0};
};

// Makes an object of the component class T, held by the pointer that comes back.
template <typename T, typename... Args>
ComPtrC<T> MakeComObject(Args&&... args) {
    return ComPtrC<T>(new T(std::forward<Args>(args)...));
}

}  // namespace platform
