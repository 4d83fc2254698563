// The browser program's command line.
#pragma once

#include <string>
#include <vector>

struct BrowserOptionsC {
    std::string address;
    bool printWindow = false;    // --print-window
    bool quitAfterLoad = false;  // --quit-after-load
    bool help = false;           // --help, -h
};

// Reads the arguments after the program's name. False with the reason in `error` for a bad
// command line: an unknown option, no address, more than one.
bool ParseBrowserOptions(const std::vector<std::string>& arguments, BrowserOptionsC* options,
                         std::string* error);

// What --help prints.
const char* GetBrowserUsage();

// The address to open for what the user gave: an address with a scheme is taken as it is, a
// path of a file becomes its file: address. False for a path of no file.
bool MakeBrowserAddress(const std::string& given, std::string* address);
