// The picture view: draws a gallery file into the view page ("view.htm", see view_pages.h) that
// a browser window shows. The file is copied into the view's own folder below the data folder,
// the picture page goes into the lower frame, the picture is scaled down to the window's height
// when asked, the window is titled with the file's name and the information pane of the upper
// frame is filled. A file that is no picture shows the placeholder inside a "Play" link, which
// the navigation handling recognises with IsPlayLink.
//
// The view belongs to its browser window's thread. Its waits handle that thread's messages, so
// browser events and timers can run inside ShowPicture. No operation throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "galleries/view/view_page_builder.h"
#include "platform/base/owner_lock.h"
#include "platform/browser/web_browser_interface.h"

namespace galleries {

class GalleryFileC;

class PictureViewC {
public:
    // The height of the information pane, in pixels.
    static constexpr int32_t kInfoPaneHeight = 51;

    // `policyName`: the broker policy id with which the view copies files in protected mode.
    explicit PictureViewC(std::string policyName);
    virtual ~PictureViewC();
    PictureViewC(const PictureViewC&) = delete;
    PictureViewC& operator=(const PictureViewC&) = delete;

    // The per-user data folder that holds the view pages (no trailing "/"). The view keeps the
    // copies of the files it shows in a folder of its own inside it, which no other view uses,
    // named with the process id and the view's number and held by the view while it has it
    // (platform/base/owner_lock.h); the folders that no view holds, left by views of killed
    // processes, are deleted now, with their copies.
    virtual bool SetDataFolder(const std::string& folder);
    virtual void SetFitToWindow(bool fit) { fitToWindow_ = fit; }
    virtual void SetShowInfo(bool show) { showInfo_ = show; }

    // Shows the file in the view page that the window's browser shows; true once it is shown.
    // False when the browser shows no view page or the file cannot be copied, and when a
    // document call fails: the view then stops quietly, keeping what was done.
    virtual bool ShowPicture(platform::WebBrowserI* browser, GalleryFileC* file);
    // Whether the picture frame shown by `frameBrowser` shows the file itself.
    virtual bool IsShowingFile(platform::WebBrowserI* frameBrowser, const GalleryFileC* file);
    // Whether the address is the "Play" link of the picture page.
    virtual bool IsPlayLink(const std::string& address) const;

    // Deletes the copies of shown files and the folder that holds them; the view pages stay.
    // Failures are ignored. The controller calls it when the gallery changes and when it quits.
    virtual void DeletePictureCopies();

private:
    bool ShowPictureOrStop(platform::WebBrowserI* browser, GalleryFileC* file);
    // Copies the file into the copy folder under its plain file name, making and holding the
    // folder first when the view does not hold it.
    bool CopyFile(const GalleryFileC& file);

    std::unique_ptr<ViewPageBuilderC> pageBuilder_;
    bool fitToWindow_ = false;
    bool showInfo_ = false;
    // Whether the frameset's rows were last set to show the pane.
    bool infoRowsShown_ = false;
    std::string dataFolder_;
    std::string copyFolder_;
    std::string policyName_;
    // Tells this view's copy folder from those of other views.
    std::string copyFolderName_;
    // The view's hold on its copy folder, from the first copy until the copies are deleted.
    platform::OwnerLockC copyHold_;
};

// A new view that copies with the broker policy `name`.
std::unique_ptr<PictureViewC> CreatePictureView(const char* name);

}  // namespace galleries
