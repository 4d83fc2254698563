// The slideshow of a browser window: a timer of the window's thread that steps the window's
// navigator through the files and has each one shown, and the position text of the shown file
// for the toolbar's message window. Browser window's thread only.
#pragma once

#include <string>

#include "platform/base/thread_checker.h"

namespace controller {

class PluginWindowI;

// What the slideshow needs of the rest of the controller.
class SlideshowHostI {
public:
    // A download of this window runs and the show follows the files that it stores.
    virtual bool IsFollowingDownload() const = 0;
    // Shows the navigator's current file in the view page.
    virtual void ShowCurrentFile() = 0;

protected:
    ~SlideshowHostI() = default;
};

class SlideshowC {
public:
    // Neither is owned; both outlive the slideshow.
    SlideshowC(PluginWindowI& window, SlideshowHostI& host);
    // Kills a timer that is still running.
    ~SlideshowC();
    SlideshowC(const SlideshowC&) = delete;
    SlideshowC& operator=(const SlideshowC&) = delete;

    // Starts the timer at the settings' interval and sets the navigator's scope: the followed
    // download's files, all galleries or the current one (wrapping when the settings restart
    // the show). Nothing happens while a show of this thread runs (one per thread).
    void Start();
    // Stops the timer, empties the store's queue of downloaded files and leaves the navigator
    // where it is.
    void Stop();
    // One step of the timer: the next file is shown; at the end the show stops, unless it
    // follows a download, whose next file comes.
    void Tick();
    bool IsRunning() const {
        thread_.AssertCurrent();
        return running_;
    }
    // The position of the navigator's file among its gallery's files: "3/7", "X/7" when the
    // gallery has files but none is current, else empty.
    std::string GetPositionText() const;

private:
    // Gives the thread's timer back when it is this show's.
    void KillTimer() FM_REQUIRES(thread_);

    PluginWindowI& window_;
    SlideshowHostI& host_;
    bool running_ FM_GUARDED_BY(thread_) = false;
    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
};

}  // namespace controller
