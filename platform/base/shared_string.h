// The framework string: an immutable text whose buffer is shared by reference counting, so
// that copies are cheap and may cross from one module to another. A copy shares the buffer of
// the string it was made from and keeps it alive; the last holder frees it. The buffer is made
// and freed by the platform library, whichever module holds the string. Every empty string
// shares one marker buffer that is never freed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class CStringC {
public:
    CStringC();
    // A null text is the empty string.
    CStringC(const char* text);
    CStringC(std::string_view text);
    CStringC(const std::string& text) : CStringC(std::string_view(text)) {}
    CStringC(const CStringC& other);
    CStringC(CStringC&& other) noexcept;
    CStringC& operator=(const CStringC& other);
    CStringC& operator=(CStringC&& other) noexcept;
    ~CStringC();

    // The text with its terminating NUL; valid while this string holds its buffer.
    const char* GetString() const;
    size_t GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    std::string_view View() const { return {GetString(), GetLength()}; }
    std::string Str() const { return std::string(View()); }

    // Whether the two hold the same buffer (one is a copy of the other).
    bool SharesBufferWith(const CStringC& other) const { return buffer_ == other.buffer_; }

    // Exact byte compare.
    bool operator==(const CStringC& other) const { return View() == other.View(); }
    bool operator==(std::string_view text) const { return View() == text; }
    bool operator==(const char* text) const { return View() == std::string_view(text); }
    bool operator==(const std::string& text) const { return View() == text; }

private:
    struct BufferC;

    static BufferC* EmptyBuffer();

    BufferC* buffer_;
};

}  // namespace platform
