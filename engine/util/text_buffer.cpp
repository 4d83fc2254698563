/*
 * Keeps a NUL-terminated character array that grows to fit appended text, either raw or
 * printf-formatted. Both appends first call Reserve, which refuses totals of 2147483647 characters
 * or more and otherwise doubles the capacity until the text and its NUL fit. They then write at
 * the end and advance length. A refused append leaves the buffer unchanged.
 */
#include "engine/util/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {

void TextBufferC::AppendFormat(const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list measureArgs;
    va_copy(measureArgs, args);
    // The length is measured on a copy of the arguments, because vsnprintf consumes the va_list it
    // reads.
    int measured = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (measured < 0) {
        va_end(args);
        return;
    }
    if (!Reserve(static_cast<uint64_t>(measured))) {
        va_end(args);
        return;
    }
    // Reserve left room for the measured characters and the NUL, so nothing is cut off.
    std::vsnprintf(data.get() + length, dataCapacity - length, format, args);
    va_end(args);
    length += static_cast<uint32_t>(measured);
}

void TextBufferC::Append(std::string_view text) {
    if (text.empty() || !Reserve(text.size())) {
        return;
    }
    std::memcpy(data.get() + length, text.data(), text.size());
    length += static_cast<uint32_t>(text.size());
    data[length] = '\0';
}

bool TextBufferC::Reserve(uint64_t added) {
    if (static_cast<uint64_t>(length) + added >= std::numeric_limits<uint32_t>::max() / 2) {
        return false;
    }
    const uint64_t needed = length + added + 1;
    if (needed <= dataCapacity) {
        return true;
    }
    uint64_t capacity = dataCapacity == 0 ? needed : dataCapacity;
    // For example, with capacity 16, length 10 and added 20, needed is 31, so the capacity becomes
    // 32.
    while (capacity < needed) {
        capacity *= 2;
    }
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (data != nullptr) {
        std::memcpy(grown.get(), data.get(), length + 1);
    }
    data = std::move(grown);
    dataCapacity = static_cast<uint32_t>(capacity);
    return true;
}

std::string TextBufferC::GetText() const {
    return data == nullptr ? std::string() : std::string(data.get(), length);
}

}  // namespace engine
