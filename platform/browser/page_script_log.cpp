/*
 * Sends every log line through one replaceable function and falls back to standard error when none
 * is set; the three Log functions differ only in the prefix they add.
 */
#include "platform/browser/page_script_log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex logMutex;

PageScriptLogF& Log() {
    static PageScriptLogF log;
    return log;
}

// Copies the function under the lock and calls it outside it, so a log function can itself log or
// call SetPageScriptLog without deadlock.
void WriteLine(const std::string& line) {
    PageScriptLogF log;
    {
        std::lock_guard lock(logMutex);
        log = Log();
    }
    if (log) {
        log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void SetPageScriptLog(PageScriptLogF log) {
    std::lock_guard lock(logMutex);
    Log() = std::move(log);
}

void LogPageScriptError(const std::string& address, const std::string& message) {
    WriteLine("Script error in " + address + ": " + message);
}

void LogPageRefusal(const std::string& address, const std::string& message) {
    WriteLine("Refused for " + address + ": " + message);
}

void LogPageError(const std::string& address, const std::string& message) {
    WriteLine("Page error in " + address + ": " + message);
}

}  // namespace platform
