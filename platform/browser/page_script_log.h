// Where the browser reports the errors of page script, what it refuses a page and the pages it
// stopped for taking more than their limits: one process-wide log, standard error unless a program
// or test sets its own.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Receives one line per error, without line end. Called on the page's thread.
using PageScriptLogF = std::function<void(const std::string& line)>;

// Replaces the log; an empty function restores standard error. Thread-safe.
void SetPageScriptLog(PageScriptLogF log);

// Writes "Script error in <address>: <message>" to the log.
void LogPageScriptError(const std::string& address, const std::string& message);

// Writes "Refused for <address>: <message>" to the log: something the page asked for that the
// browser does not do.
void LogPageRefusal(const std::string& address, const std::string& message);

// Writes "Page error in <address>: <message>" to the log.
void LogPageError(const std::string& address, const std::string& message);

}  // namespace platform
