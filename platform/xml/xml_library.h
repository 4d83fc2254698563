// Process-wide set-up of the XML libraries (libxml2 and libxslt).
#pragma once

namespace platform {

// Initialises libxml2 and libxslt once for the process, whichever thread comes first, and
// keeps both libraries' default error output off the calling thread's standard error: errors
// are reported through the results of this service instead. Safe to call from any thread any
// number of times; every entry point of this service calls it, and so must any other service
// that uses libxml2 directly.
void InitXmlLibrary();

}  // namespace platform
