#include "platform/base/shared_string.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

struct CStringC::BufferC {
    std::atomic<size_t> references;
    size_t length;
    char text[1];  // length bytes and a NUL
};

CStringC::BufferC* CStringC::EmptyBuffer() {
    // The marker of every empty string: never counted, never freed. A module that links its own
    // copy of this code has a marker of its own, so a buffer is told to be a marker by its
    // length, never by its address: no other buffer is empty.
    static BufferC empty{{1}, 0, {'\0'}};
    return &empty;
}

CStringC::CStringC() : buffer_(EmptyBuffer()) {}

CStringC::CStringC(const char* text)
    : CStringC(text != nullptr ? std::string_view(text) : std::string_view()) {}

CStringC::CStringC(std::string_view text) : buffer_(EmptyBuffer()) {
    if (text.empty()) {
        return;
    }
    void* memory = ::operator new(offsetof(BufferC, text) + text.size() + 1);
    buffer_ = new (memory) BufferC;
    buffer_->references.store(1, std::memory_order_relaxed);
    buffer_->length = text.size();
    std::memcpy(buffer_->text, text.data(), text.size());
    buffer_->text[text.size()] = '\0';
}

CStringC::CStringC(const CStringC& other) : buffer_(other.buffer_) {
    if (buffer_->length != 0) {
        buffer_->references.fetch_add(1, std::memory_order_relaxed);
    }
}

CStringC::CStringC(CStringC&& other) noexcept
    : buffer_(std::exchange(other.buffer_, EmptyBuffer())) {}

CStringC& CStringC::operator=(const CStringC& other) {
    CStringC copy(other);
    std::swap(buffer_, copy.buffer_);
    return *this;
}

CStringC& CStringC::operator=(CStringC&& other) noexcept {
    CStringC taken(std::move(other));
    std::swap(buffer_, taken.buffer_);
    return *this;
}

CStringC::~CStringC() {
    if (buffer_->length == 0 || buffer_->references.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    buffer_->~BufferC();
    ::operator delete(static_cast<void*>(buffer_));
}

const char* CStringC::GetString() const {
    return buffer_->text;
}

size_t CStringC::GetLength() const {
    return buffer_->length;
}

}  // namespace platform
