// A growable text built by formatted appends, used to write XML and HTML files in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TextBufferC {
public:
    TextBufferC() = default;
    virtual ~TextBufferC() = default;
    TextBufferC(const TextBufferC&) = delete;
    TextBufferC& operator=(const TextBufferC&) = delete;

    // Appends the text that `format` makes of the arguments, as printf does; a missing format,
    // a format error or a text that would make the buffer 2 GiB long appends nothing. The buffer
    // grows by doubling, so n characters cost O(n) copying in all.
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends the bytes as they are; nothing when the buffer would become 2 GiB long.
    void Append(std::string_view text);

    // A copy of the text; empty when nothing was written.
    std::string GetText() const;

    // The text written so far (NUL-terminated), none while nothing was written, and its length.
    const char* GetData() const { return data.get(); }
    uint32_t GetLength() const { return length; }

private:
    // Makes room for `added` more characters and the NUL; false when the buffer would become
    // 2 GiB long.
    bool Reserve(uint64_t added);

    std::unique_ptr<char[]> data;
    uint32_t dataCapacity = 0;  // bytes allocated
    uint32_t length = 0;        // characters written, without the terminating NUL
};

}  // namespace engine
