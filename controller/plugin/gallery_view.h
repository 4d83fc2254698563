// The gallery view of a browser window: the view pages of the data folder that show the
// navigator's current file, the gallery folder shown in the browser, the toolbar's actions over
// the navigator (stepping through files and galleries, deleting, editing, opening the folder,
// saving the description) and the gallery list of the SelectGallery combo box. Browser window's
// thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/base/thread_checker.h"

namespace galleries {
class GalleryFileC;
}  // namespace galleries
namespace host {
class CommandC;
}  // namespace host

namespace controller {

class GalleryListC;
class PluginWindowI;

// What the view needs of the rest of the controller.
class GalleryViewHostI {
public:
    // Ends a running slideshow as a press of Play does (a download that it follows stops with
    // it); nothing without one.
    virtual void StopSlideshowFirst() = 0;
    // Ends a running slideshow and nothing else.
    virtual void StopSlideshow() = 0;
    // True once after another window or program changed the galleries since the last look.
    virtual bool TakeGalleryChange() = 0;
    // The picture position in the message window.
    virtual void UpdateMessageText() = 0;

protected:
    ~GalleryViewHostI() = default;
};

class GalleryViewC {
public:
    // Neither is owned; both outlive the view.
    GalleryViewC(PluginWindowI& window, GalleryViewHostI& host);
    ~GalleryViewC();
    GalleryViewC(const GalleryViewC&) = delete;
    GalleryViewC& operator=(const GalleryViewC&) = delete;

    // Once the window's store, navigator and commands exist: makes the gallery list of the
    // combo box of `selectGallery` (not owned) and fills it.
    void OpenGalleryList(host::CommandC* selectGallery);

    // --- What the browser shows ---
    // A view page ("main.htm", "view.htm", "info.htm" of the data folder) is shown.
    bool IsPageShown() const {
        thread_.AssertCurrent();
        return pageShown_;
    }
    // The folder of the current file's gallery is shown.
    bool IsFolderShown() const {
        thread_.AssertCurrent();
        return folderShown_;
    }
    // The browser goes to `address`: whether it is a view page or the gallery folder from now
    // on. Leaving the view pages forgets the gallery whose files are deleted without asking.
    void OnNavigate(const std::string& address);
    // A completed view page that ShowGalleryView did not load shows the current file.
    void OnDocumentComplete(const std::string& address);
    // Shows the navigator's current file in the view page, loading the page first when the
    // browser shows none.
    void ShowGalleryView();
    // True (cancel the navigation) for the view's "Play" link: a current file that is no
    // picture is opened with the desktop.
    bool OpenFileFromPlayLink(const std::string& address);
    // True (cancel the navigation) when the module's "open" address named a gallery or a file
    // that is now shown.
    bool OpenFromAddress(const std::string& address);
    // The picture fits the window / the information pane shows: remembered for the user, and
    // the shown view follows.
    void SetFitToWindow(bool on);
    void SetShowInfo(bool on);

    // --- The toolbar's actions ---
    void GoPreviousFile();
    void GoNextFile();
    void GoPreviousGallery();
    void GoNextGallery();
    void GoFirstGallery();
    void GoLastGallery();
    // The gallery combo box's choice, "Gallery: " and the gallery's name.
    void SelectGalleryByText(const char* text);
    void DeleteCurrentFile();
    void DeleteCurrentGallery();
    void EditCurrentGallery();
    void OpenGalleryFolder();
    // Go To Gallery: the gallery that a person picks is shown.
    void GoToGalleryDialog();
    // Saves the navigator's gallery as a file list or download description where the user
    // chooses.
    void SaveDescriptionFile();

    // --- The gallery list ---
    // Rescans the galleries when they changed since the last look; with `refill` the gallery
    // list is filled again then.
    void RefreshGalleryList(bool refill);
    // Reads the store's galleries again; the message text and the commands follow.
    void RescanGalleries();
    // Fills the gallery combo box for what the browser shows now.
    void RefillGalleryList();

private:
    // Stops the slideshow and shows the next (previous) gallery, or the current one first when
    // no view page is shown; in a gallery folder, the folder of the next (previous) gallery.
    void StepGallery(bool forward) FM_REQUIRES(thread_);
    void NavigateToGalleryFolder() FM_REQUIRES(thread_);
    // The folder of the gallery of the navigator's current file; empty without one.
    std::string GetCurrentGalleryFolder() const FM_REQUIRES(thread_);
    bool IsGalleryFolderUrl(const std::string& address) const FM_REQUIRES(thread_);
    // The Confirm Delete dialog; true for OK. `dontAsk` (none: the box is hidden) tells
    // whether the box was ticked.
    bool ConfirmDelete(const std::string& name, bool* dontAsk) FM_REQUIRES(thread_);
    // After a deletion: shows the navigator's file, else the next gallery's, else the home page.
    void ShowAfterDeletion(bool fileToShow) FM_REQUIRES(thread_);
    bool RunEditGalleryDialog(galleries::GalleryFileC* file) FM_REQUIRES(thread_);

    PluginWindowI& window_;
    GalleryViewHostI& host_;
    std::unique_ptr<GalleryListC> galleryList_ FM_GUARDED_BY(thread_);
    bool pageShown_ FM_GUARDED_BY(thread_) = false;
    bool folderShown_ FM_GUARDED_BY(thread_) = false;
    bool showingView_ FM_GUARDED_BY(thread_) = false;  // ShowGalleryView runs
    std::string noPromptGallery_
        FM_GUARDED_BY(thread_);              // files of this gallery are deleted without asking
    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
};

}  // namespace controller
