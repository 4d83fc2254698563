// The browser program's command line.
#pragma once

#include <string>
#include <vector>

namespace apps {

// A dialog or message box answered by its caption: the entry chosen first in the dialog's
// combo box that lists it (none when empty), then the button pressed, by its text.
struct DialogAnswerC {
    std::string caption;
    std::string button;
    std::string choice;
};

// A person's action on the window, in the order given on the command line.
struct BrowserStepC {
    enum class Kind { kPress, kKey, kFill, kClick, kContextMenu };
    Kind kind = Kind::kPress;
    // The command id, the key's name (key_names.h), "NAME=VALUE" of a form field, the name
    // of what is clicked (page_actions.h) or the text of the context-menu entry chosen.
    std::string value;
    // For a context-menu entry: the name of the element whose menu is opened (page_actions.h).
    std::string element = {};

    bool operator==(const BrowserStepC&) const = default;
};

struct BrowserOptionsC {
    std::string address;
    // Only open the page (--open, --quit-after-load): no Play unless pressed. Without either,
    // an address runs the main job.
    bool open = false;
    bool printWindow = false;    // --print-window
    bool quitAfterLoad = false;  // --quit-after-load
    // --wait-for-download: only open the page, wait for a download that the page starts and
    // follow it as the main job does, then close the window.
    bool waitForDownload = false;
    bool printToolbar = false;  // --print-toolbar
    bool printPage = false;     // --print-page
    bool printManager = false;  // --print-manager
    bool help = false;          // --help, -h
    // --show-browser-bar CLASSID: the toolbar of that class is shown (and remembered as shown);
    // without an address an empty page is opened and the window closes once it has loaded.
    std::string showBrowserBar;
    std::vector<BrowserStepC> steps;     // --press, --key, --fill, --click, --context-menu
    std::vector<DialogAnswerC> answers;  // --answer CAPTION=BUTTON, and --preset
};

// The command the main job presses.
inline constexpr char kPlayCommand[] = "Download.Play";
// The caption of the dialog that Play shows.
inline constexpr char kDownloadSettingsCaption[] = "Download Settings";

// Reads the arguments after the program's name. False with the reason in `error` for a bad
// command line: an unknown option, an option without its value, no address (unless a toolbar
// is to be shown), more than one. For the main job, Play is the one command pressed and the
// Download Settings dialog is answered with OK (after choosing the preset named by --preset).
bool ParseBrowserOptions(const std::vector<std::string>& arguments, BrowserOptionsC* options,
                         std::string* error);

// What --help prints.
const char* GetBrowserUsage();

// The address to open for what the user gave: an address with a scheme is taken as it is, a
// path of a file becomes its file: address. False, with why in `error`, for a text that is
// neither ("not an address, and no such file") and for the path of no file ("no such file").
bool MakeBrowserAddress(const std::string& given, std::string* address, std::string* error);

}  // namespace apps
