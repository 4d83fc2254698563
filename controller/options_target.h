// What applying the options changes in the running controller, as the options see it.
#pragma once

#include <string>

namespace controller {

class OptionsTargetI {
public:
    // The galleries of the store are read again, each description file on the gallery's next
    // use whether or not it looks changed (not on the first application).
    virtual void RefreshGalleries() = 0;
    // The gallery location is new: the store's root, no current gallery in the navigator, the
    // gallery list, the log path (location + "/Fetchmere.log") and a root of the search.
    virtual void SetGalleryLocation(const std::string& location) = 0;
    virtual void SetKeyboardHook(bool installed) = 0;
    // The toolbar status text; `countDownloads` when the slideshow does not run while
    // downloading.
    virtual void ResetStatus(bool countDownloads) = 0;
    // The options page handled an action: a preset file may have been saved.
    virtual void OnPresetsMayHaveChanged() = 0;
    // The options page's OK applied the options: the commands follow them, and the page
    // window gets the keyboard back.
    virtual void OnOptionsApplied() = 0;

protected:
    ~OptionsTargetI() = default;
};

}  // namespace controller
