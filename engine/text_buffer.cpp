/*
 * Appends printf-formatted text to a NUL-ended buffer that grows by doubling. AppendFormat
 * measures the output first, grows the block to fit, then formats in place.
 */
#include "engine/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

void TextBufferC::AppendFormat(const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list measureArgs;
    // vsnprintf consumes a va_list, so the measuring pass uses a copy and the writing pass uses
    // the original.
    va_copy(measureArgs, args);
    int measured = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    // Text that fails to format, or that would bring the length to half the uint32_t range, is
    // dropped whole; this bound also keeps the doubling below within uint32_t.
    if (measured < 0 || static_cast<uint64_t>(length) + static_cast<uint64_t>(measured) >=
                            std::numeric_limits<uint32_t>::max() / 2) {
        va_end(args);
        return;
    }
    uint32_t added = static_cast<uint32_t>(measured);
    if (data == nullptr) {
        dataCapacity = added + 1;
        data = std::make_unique<char[]>(dataCapacity);
    } else if (length + added >= dataCapacity) {
        uint32_t capacity = dataCapacity;
        // For example, length 10, capacity 16 and added 10 give 20 >= 16, so the capacity becomes
        // 32.
        while (length + added >= capacity) {
            capacity *= 2;
        }
        auto grown = std::make_unique<char[]>(capacity);
        // Copying length + 1 bytes takes the NUL along, so data stays a terminated string.
        std::memcpy(grown.get(), data.get(), length + 1);
        data = std::move(grown);
        dataCapacity = capacity;
    }
    // dataCapacity - length is at least added + 1, room for the new text and its NUL.
    std::vsnprintf(data.get() + length, dataCapacity - length, format, args);
    va_end(args);
    length += added;
}

std::string TextBufferC::GetText() const {
    return data == nullptr ? std::string() : std::string(data.get(), length);
}
