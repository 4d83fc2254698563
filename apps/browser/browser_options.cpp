/*
 * Turns the program's argument list into a BrowserOptionsC, and turns the address the user gave
 * into one the browser can open. ParseBrowserOptions reads the arguments in a single pass. It sets
 * flags, appends steps in command-line order and collects dialog answers, while TakeValue moves
 * the shared index past each option's value. After the loop it checks that exactly one address was
 * given, adds Play when no step was asked for, and completes the Download Settings answer through
 * CompleteAnswers. MakeBrowserAddress stands apart: it is given the stored address text and yields
 * an address with a scheme, or the file: address of an existing file.
 */
#include "apps/browser/browser_options.h"

#include <filesystem>
#include <system_error>

#include "apps/browser/key_names.h"
#include "platform/base/percent_encoding.h"
#include "platform/inet/url_scheme.h"

namespace apps {

namespace {

// The value of the option at `i`, which moves on to it; false when it is missing or empty.
bool TakeValue(const std::vector<std::string>& arguments, size_t* i, std::string* value) {
    // The caller keeps `*i` below the size, so the first test catches an option that ends the
    // list: for {"--press"} and i 0, 0 + 1 == 1 gives false. An empty next argument also gives
    // false, and `*i` stays where it was.
    if (*i + 1 == arguments.size() || arguments[*i + 1].empty()) {
        return false;
    }
    *value = arguments[++*i];
    return true;
}

// Puts the answers that the main job and --preset need after those the user gave.
bool CompleteAnswers(const std::string& preset, BrowserOptionsC* options, std::string* error) {
    // The loop does not stop at the first match, so when the user answers the dialog more than
    // once, the last of those answers is the one completed.
    DialogAnswerC* settings = nullptr;
    for (DialogAnswerC& answer : options->answers) {
        if (answer.caption == kDownloadSettingsCaption) {
            settings = &answer;
        }
    }
    // The OK answer is added when the user gave none and either the main job runs (no --open) or a
    // preset must be chosen. For example, --open --preset X still adds it, while a plain --open
    // leaves the dialog unanswered here.
    if (settings == nullptr && (!options->open || !preset.empty())) {
        options->answers.push_back({kDownloadSettingsCaption, "OK", {}});
        // The pointer is taken after push_back, so a reallocation of the vector cannot leave it
        // dangling.
        settings = &options->answers.back();
    }
    // A non-empty preset guarantees that `settings` is set, because the branch above adds the
    // answer whenever none was found.
    if (!preset.empty()) {
        // A preset is only chosen before accepting the dialog, so it cannot go together with the
        // user's own Cancel answer for it.
        if (settings->button == "Cancel") {
            *error = "--preset with the Download Settings dialog cancelled";
            return false;
        }
        settings->choice = preset;
    }
    return true;
}

}  // namespace

bool ParseBrowserOptions(const std::vector<std::string>& arguments, BrowserOptionsC* options,
                         std::string* error) {
    *options = {};
    // Addresses are collected rather than stored at once, so that after the loop "none" and "more
    // than one" can be told apart.
    std::vector<std::string> addresses;
    // The preset is held until the end, because it is applied to the answers only once all the
    // --answer options have been read.
    std::string preset;
    // After "--", every argument is an address, even one that starts with '-'.
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        // An empty argument counts as an address here and is rejected later as an empty address. A
        // lone "-" is not an address: it reaches the last branch as an unknown option.
        if (optionsEnded || argument.empty() || argument.front() != '-') {
            addresses.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options->help = true;
        } else if (argument == "--open") {
            options->open = true;
        } else if (argument == "--print-window") {
            options->printWindow = true;
        } else if (argument == "--quit-after-load") {
            // --quit-after-load implies only opening the page.
            options->quitAfterLoad = true;
            options->open = true;
        } else if (argument == "--wait-for-download") {
            // --wait-for-download implies both --quit-after-load and --open.
            options->waitForDownload = true;
            options->quitAfterLoad = true;
            options->open = true;
        } else if (argument == "--print-toolbar") {
            options->printToolbar = true;
        } else if (argument == "--print-page") {
            options->printPage = true;
        } else if (argument == "--print-manager") {
            options->printManager = true;
        } else if (argument == "--show-browser-bar") {
            // The value goes straight into the field, so a repeated --show-browser-bar keeps the
            // last class id.
            if (!TakeValue(arguments, &i, &options->showBrowserBar)) {
                *error = "--show-browser-bar needs a class id";
                return false;
            }
        } else if (argument == "--press") {
            if (!TakeValue(arguments, &i, &value)) {
                *error = "--press needs a command id";
                return false;
            }
            // Steps of all kinds share one vector, which keeps their command-line order.
            options->steps.push_back({BrowserStepC::Kind::kPress, value});
        } else if (argument == "--key") {
            // The key and modifiers that are parsed are discarded. Parsing only checks the name,
            // and the step keeps the text as it was given.
            uint32_t key = 0;
            uint32_t modifiers = 0;
            if (!TakeValue(arguments, &i, &value)) {
                *error = "--key needs a key, e.g. Right or Ctrl+Left";
                return false;
            }
            if (!ParseKeyName(value, &key, &modifiers)) {
                *error = "unknown key \"" + value + "\"";
                return false;
            }
            options->steps.push_back({BrowserStepC::Kind::kKey, value});
        } else if (argument == "--fill") {
            // The '=' is looked up in the next argument before TakeValue moves `i`. When there is
            // no next argument the value 0 is used, and TakeValue fails anyway. "=x" gives 0 and
            // is rejected, "a=" is accepted with an empty value, and "a=b=c" splits at the first
            // '='.
            const size_t equals = i + 1 < arguments.size() ? arguments[i + 1].find('=') : 0;
            if (!TakeValue(arguments, &i, &value) || equals == std::string::npos || equals == 0) {
                *error = "--fill needs NAME=VALUE";
                return false;
            }
            options->steps.push_back({BrowserStepC::Kind::kFill, value});
        } else if (argument == "--click") {
            if (!TakeValue(arguments, &i, &value)) {
                *error = "--click needs a name";
                return false;
            }
            options->steps.push_back({BrowserStepC::Kind::kClick, value});
        } else if (argument == "--context-menu") {
            std::string element;
            // Both values are consumed in order: the entry's text first, then the element's name.
            if (!TakeValue(arguments, &i, &value) || !TakeValue(arguments, &i, &element)) {
                *error = "--context-menu needs an entry's text and an element's name";
                return false;
            }
            options->steps.push_back({BrowserStepC::Kind::kContextMenu, value, element});
        } else if (argument == "--preset") {
            // A repeated --preset keeps the last name.
            if (!TakeValue(arguments, &i, &preset)) {
                *error = "--preset needs a preset's name";
                return false;
            }
        } else if (argument == "--answer") {
            // rfind splits at the last '=', so a caption may itself hold '='. "A=B=OK" gives the
            // caption "A=B" and the button "OK". A leading '=' (empty caption) and a trailing '='
            // (empty button) are both rejected.
            const size_t equals = i + 1 < arguments.size() ? arguments[i + 1].rfind('=') : 0;
            if (!TakeValue(arguments, &i, &value) || equals == std::string::npos || equals == 0 ||
                equals + 1 == value.size()) {
                *error = "--answer needs CAPTION=BUTTON";
                return false;
            }
            // The choice stays empty, so no combo box entry is picked unless CompleteAnswers sets
            // one.
            options->answers.push_back({value.substr(0, equals), value.substr(equals + 1), {}});
        } else {
            *error = "unknown option " + argument;
            return false;
        }
    }
    // With --help, the address checks and defaults are skipped, so "--help" alone succeeds.
    if (options->help) {
        return true;
    }
    // A toolbar shown without an address opens an empty page and closes it once loaded. This path
    // returns before CompleteAnswers and before the default Play, so --preset has no effect here.
    if (addresses.empty() && !options->showBrowserBar.empty()) {
        options->address = "about:blank";
        options->quitAfterLoad = true;
        options->open = true;
        return true;
    }
    if (addresses.size() != 1) {
        *error = addresses.empty() ? "no address given" : "more than one address given";
        return false;
    }
    // An address made only of spaces, tabs, CR or LF is refused.
    if (addresses.front().find_first_not_of(" \t\r\n") == std::string::npos) {
        *error = "the address is empty";
        return false;
    }
    // The address is kept as typed; MakeBrowserAddress turns it into an address to open.
    options->address = addresses.front();
    // Steps given without --open replace Play instead of adding to it.
    if (!options->open && options->steps.empty()) {
        options->steps.push_back({BrowserStepC::Kind::kPress, kPlayCommand});
    }
    return CompleteAnswers(preset, options, error);
}

// The text is a string literal, so the pointer stays valid for the whole run.
const char* GetBrowserUsage() {
    return "usage: browser [options] ADDRESS\n"
           "       browser --open [options] ADDRESS\n"
           "       browser --show-browser-bar CLASSID [options] [ADDRESS]\n"
           "Opens ADDRESS (an http:, file: or res: address, or the path of a file) in a browser\n"
           "window with the registered toolbars. Without --open, --quit-after-load or\n"
           "--wait-for-download it runs the main job: it presses Play (Download.Play), accepts\n"
           "the Download Settings dialog, prints the download's progress (files stored, links\n"
           "waiting, bytes, rate; redrawn in place on a terminal, one line per second\n"
           "otherwise) and, when the download has ended, the gallery's folder and its\n"
           "description file, and ends.\n"
           "\n"
           "options:\n"
           "  --open             only open the page; the program ends when the window closes\n"
           "  --quit-after-load  only open the page, and close the window once it has loaded\n"
           "                     and the commands asked for are pressed\n"
           "  --wait-for-download\n"
           "                     only open the page, wait until a download that the page\n"
           "                     starts runs (e.g. a description file's recorded download)\n"
           "                     and follow it as the main job does, then close the window\n"
           "  --preset NAME      choose the option preset NAME in the Download Settings dialog\n"
           "                     before accepting it\n"
           "  --press ID         press the toolbar command ID (e.g. Download.About) as a click\n"
           "                     on its button or menu entry would; repeatable, in order; in\n"
           "                     place of Play; a download that a command starts is followed\n"
           "                     as the main job follows it\n"
           "  --key KEYS         press keys on the page as a person would, e.g. Right,\n"
           "                     Ctrl+Left or Ctrl+Shift+E (Enter, Escape, Space, Tab,\n"
           "                     Backspace, Delete, Home, End, the arrows, a letter or a digit,\n"
           "                     after Ctrl+ and Shift+); repeatable, in order with --press\n"
           "  --fill NAME=VALUE  type VALUE into the page's form field NAME (its name or id),\n"
           "                     once the page has loaded; in order with --press\n"
           "  --click NAME       click the page's element NAME (its name or id, or a link's\n"
           "                     text), e.g. a form's submit button; in order with --press.\n"
           "                     A search of the galleries: --press Download.Search\n"
           "                     --fill KeywordsValue=WORDS --click SearchButton --print-page\n"
           "  --context-menu ENTRY NAME\n"
           "                     right-click the page's element NAME (as for --click, a\n"
           "                     picture too) and choose the entry ENTRY that the registry\n"
           "                     adds to its context menu, e.g. \"Save To Gallery\": the link\n"
           "                     or picture is downloaded into a gallery, followed as the main\n"
           "                     job follows its download; in order with --press\n"
           "  --answer CAPTION=BUTTON\n"
           "                     answer the dialog or message box CAPTION by pressing BUTTON\n"
           "                     (OK, Cancel, Yes, No or a button's text); repeatable. Other\n"
           "                     dialogs take their default button; one whose default\n"
           "                     button is off (it waits for input) is cancelled\n"
           "  --print-window     print the window's tree of windows as text once the page\n"
           "                     has loaded\n"
           "  --print-toolbar    print the toolbar with its buttons and their commands as text,\n"
           "                     once the commands are pressed and the download has ended\n"
           "  --print-page       print the page shown at the end (after the commands, e.g. the\n"
           "                     gallery view after Download.NextFile), its frames included:\n"
           "                     address, title and text\n"
           "  --print-manager    open the Download Manager and print it as text, at the end\n"
           "  --show-browser-bar CLASSID\n"
           "                     show the toolbar of that class (remembered for later\n"
           "                     windows); without ADDRESS on an empty page, then close\n"
           "  -h, --help         print this text\n"
           "\n"
           "Ctrl-C or SIGTERM stops a download as the Stop command does; a second one ends\n"
           "the program at once.\n"
           "\n"
           "exit codes: 0 done (the page loaded, the download ended with files stored or\n"
           "nothing new), 1 the page did not load, a command could not be pressed, a dialog\n"
           "could not be answered as asked, or Play (or the page, with --wait-for-download)\n"
           "started no download, or the download was stopped or stored no file (the reason\n"
           "is printed), 2 a bad command line, 130 (143) Ctrl-C (SIGTERM) stopped the download\n";
}

bool MakeBrowserAddress(const std::string& given, std::string* address, std::string* error) {
    // Only a scheme length above 1 is taken as an address as it stands. Zero or one falls through
    // to the file check.
    const size_t schemeLength = platform::GetUrlSchemeLength(given);
    if (schemeLength > 1) {
        *address = given;
        return true;
    }
    // A text with what looks like a scheme before its first "/", but not a valid one.
    const size_t colon = given.find(':');
    const size_t slash = given.find('/');
    const bool addressLike =
        colon != std::string::npos && colon > 1 && (slash == std::string::npos || colon < slash);
    std::error_code failed;
    // The error_code overloads report failure instead of throwing. A relative path is resolved
    // against the current directory, and a directory is refused because it is not a regular file.
    const std::filesystem::path path = std::filesystem::absolute(given, failed);
    if (failed || !std::filesystem::is_regular_file(path, failed)) {
        *error = addressLike ? "not an address, and no such file" : "no such file";
        return false;
    }
    *address = platform::MakeFileAddress(path.lexically_normal().string());
    return true;
}

}  // namespace apps
