// The process-wide diagnostic log.
//
// At most one log file is open per process. Any thread may add lines; each line is the tick
// count ("%8d ", signed), the formatted text and a line end, written and flushed as one unit
// so that lines of different threads never mix. The file is written in text mode: every line
// feed is stored as a carriage return and a line feed. While no log is open a line costs one
// test and writes nothing.
#pragma once

#include <string>

namespace engine {

// Opens the log, emptying an existing file. False when a log is already open (it stays in
// use) or when the file cannot be opened (logging stays off; a later call may try again).
bool OpenLog(const std::string& path);

// Adds one line, formatted in the manner of printf. A text that holds line feeds of its own
// still gets one prefix, at its start.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes the log when one is open. Runs by itself when the library is unloaded.
void CloseLog();

}  // namespace engine
