// The browser program's command line.
#pragma once

#include <string>
#include <vector>

struct BrowserOptionsC {
    std::string address;
    bool printWindow = false;    // --print-window
    bool quitAfterLoad = false;  // --quit-after-load
    bool help = false;           // --help, -h
    // --show-browser-bar CLASSID: the toolbar of that class is shown (and remembered as shown);
    // without an address an empty page is opened and the window closes once it has loaded.
    std::string showBrowserBar;
};

// Reads the arguments after the program's name. False with the reason in `error` for a bad
// command line: an unknown option, an option without its value, no address (unless a toolbar
// is to be shown), more than one.
bool ParseBrowserOptions(const std::vector<std::string>& arguments, BrowserOptionsC* options,
                         std::string* error);

// What --help prints.
const char* GetBrowserUsage();

// The address to open for what the user gave: an address with a scheme is taken as it is, a
// path of a file becomes its file: address. False for a path of no file.
bool MakeBrowserAddress(const std::string& given, std::string* address);
