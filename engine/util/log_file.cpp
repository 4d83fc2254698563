#include "engine/util/log_file.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "platform/base/thread_info.h"

namespace engine {

namespace {

// Both are constant-initialised and need no destruction, so a line written from another
// object's destructor at unload still finds them.
constinit std::mutex logMutex;
constinit std::atomic<FILE*> logFile{nullptr};

struct CloseAtUnloadC {
    ~CloseAtUnloadC() { CloseLog(); }
} closeAtUnload;

// The formatted text, or an empty text when it cannot be formatted.
std::string FormatText(const char* format, va_list args) {
    va_list counting;
    va_copy(counting, args);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// Appends the text with every line feed stored as a carriage return and a line feed.
void AppendInTextMode(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
}

}  // namespace

bool OpenLog(const std::string& path) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile.load() != nullptr) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    logFile.store(file);
    return true;
}

void LogLine(const char* format, ...) {
    if (logFile.load(std::memory_order_acquire) == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(logMutex);
    FILE* file = logFile.load();
    if (file == nullptr) {
        return;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%8d ", static_cast<int32_t>(platform::GetTickCount()));
    std::string line = prefix;
    AppendInTextMode(line, text + "\n");
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

void CloseLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    FILE* file = logFile.exchange(nullptr);
    if (file != nullptr) {
        std::fclose(file);
    }
}

}  // namespace engine
