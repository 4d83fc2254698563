// The plug-in's controller: one per browser window that shows the toolbar, on that window's
// thread. It owns the browser-event sink, the plug-in's commands, the options, the zone
// presets and the window's job manager use; it routes the browser's navigations and keeps
// the commands' sensitivity up to date.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "controller/download_settings.h"
#include "controller/option_preset_set.h"
#include "controller/options_controller.h"
#include "controller/options_target.h"
#include "controller/page_action_guard.h"
#include "controller/plugin/description_handler.h"
#include "controller/plugin/download_start.h"
#include "controller/plugin/play_menu.h"
#include "controller/plugin/plugin_window.h"
#include "controller/plugin/preset_command.h"
#include "controller/plugin/search_pages.h"
#include "controller/plugin/slideshow_timer.h"
#include "controller/zone_policy.h"
#include "host/command_api.h"
#include "manager/job_observer.h"
#include "platform/registry/registry.h"

class DownloadEventsC;
class GalleryC;
class GalleryFileC;
class GalleryListC;
class GalleryStoreI;
class PictureViewC;
class SlideNavigatorC;
class StateCommandC;
class ToggleCommandC;

class DownloadCommandSetC : public CommandSetC,
                            public JobObserverI,
                            public OptionsTargetI,
                            private PluginWindowI,
                            private PresetTargetI,
                            private SlideshowHostI,
                            private DescriptionHostI,
                            private DownloadsHostI {
public:
    DownloadCommandSetC();
    ~DownloadCommandSetC() override;

    // Builds the controller in the frame window for the browser and the toolbar; false when
    // the browser's events cannot be reached (nothing is reported then).
    bool Initialize(platform::WindowHandle frame, platform::WebBrowserI* browser,
                    ToolBarI* toolbar);
    void Quit() override;

    // --- Browser events (through the sink) ---
    // True when the navigation to `address` is to be cancelled. An action address of the
    // plug-in that the page asking for it may not use (page_action_guard.h) is cancelled and
    // logged, and nothing is done for it.
    bool OnBeforeNavigate(const std::string& address);
    void OnDocumentComplete();
    // Page script handed in a call; `caller` is the address of the calling page.
    void OnScriptCall(const std::string& text, const std::string& caller);
    // Starts a download of the link (and the second address with it) for page script; false
    // when it is refused.
    bool StartLinkDownload(const std::string& address,
                           const std::optional<std::string>& secondAddress);
    // --- JobObserverI, on the job's thread ---
    void OnJobRemoved(DownloadJobC* job) override { downloads_.OnJobRemoved(job); }
    // Puts the sink on the shown page and its frames as the script property "fetchmere".
    void SetPageScriptProperty();

    // --- Commands ---
    // Sets every command's sensitivity from what the browser shows; with `restoreFocus` the
    // page's view window gets the focus back when the frame is in the foreground.
    void UpdateCommands(bool restoreFocus) override;
    void DisableCommands() override;

    // --- Command operations ---
    void OpenOptionsPage();
    void ShowAbout();
    void CreateLinks();
    void OpenStatusDialog();
    void CycleSecurityLevel();
    void SetFitToWindow(bool on);
    void SetShowInfo(bool on);
    void UpdatePlayState(StateCommandC* play);
    void UpdateSecurityState(StateCommandC* security);

    // --- OptionsTargetI ---
    void RefreshGalleries() override;
    void SetGalleryLocation(const std::string& location) override;
    void SetKeyboardHook(bool installed) override;
    void ResetStatus(bool countDownloads) override;
    void OnPresetsMayHaveChanged() override;
    void OnOptionsApplied() override;

    // --- Presets, the Play menu and the gallery list ---
    // What "Download.ToolBandCreated" runs: the Play control is added to the toolbar.
    void OnToolBandCreated();
    // Makes a command per option preset and the Play control that shows them: a plain button
    // without presets, else a menu with one button per preset.
    void BuildPlayControl() { playMenu_.Build(commands_[kPlay]); }
    // Takes the preset buttons out of the Play menu and deletes the preset commands.
    void RemovePresetControls() { playMenu_.RemovePresetControls(); }

    // --- Gallery list refresh and Save Description File ---
    // The SelectGallery combo box's drop-down: RefreshGalleryList (true), which rescans the
    // store and fills the gallery list again when a gallery changed since the last look.
    void RefreshGalleryListForced() { RefreshGalleryList(true); }
    // Saves the navigator's gallery as a file list or download description where the user
    // chooses.
    void SaveDescriptionFile();

    // --- Search pages ---
    void OpenSearchPage() { searchPages_.OpenPage(); }

    platform::WindowHandle GetFrameWindow() const { return window_.frame; }
    const std::string& GetModulePath() const { return window_.modulePath; }

    // What a press of Play does: the window downloads without the slideshow (nothing to stop),
    // a download to stop, a slideshow to stop, a slideshow to start, a download to start.
    enum PlayState {
        kPlayIdle = 0,
        kPlayStopDownload = 1,
        kPlayStopSlideshow = 2,
        kPlayStartSlideshow = 3,
        kPlayDownloadPage = 4
    };
    PlayState GetPlayState() const;

    // --- The gallery view: toolbar actions, view pages, opening files and addresses ---
    // Play: with `showDialog` a download starts with the Download Settings dialog.
    void Play(bool showDialog);
    void PlayWithDialog() { Play(true); }
    void GoPreviousFile();
    void GoNextFile();
    void GoPreviousGallery();
    void GoNextGallery();
    // Stops the slideshow and shows the next (previous) gallery, or the current one first when
    // no view page is shown; in a gallery folder, the folder of the next (previous) gallery.
    void StepGallery(bool forward);
    void GoFirstGallery();
    void GoLastGallery();
    // The gallery combo box's choice, "Gallery: " and the gallery's name.
    void SelectGalleryByText(const char* text);
    void DeleteCurrentFile();
    void DeleteCurrentGallery();
    void EditCurrentGallery();
    void NavigateToGalleryFolder();
    void OpenGalleryFolder();
    void GoHomePage();
    void ShowHelp();
    // Shows the navigator's current file in the view page, loading the page first when the
    // browser shows none.
    void ShowGalleryView();
    // True (cancel the navigation) for the view's "Play" link: a current file that is no
    // picture is opened with the desktop.
    bool OpenFileFromPlayLink(const std::string& address);
    // True (cancel the navigation) when the module's "open" address named a gallery or a file
    // that is now shown.
    bool OpenFromAddress(const std::string& address);

    // --- Operations of the slideshow, the downloads and the gallery list that the view uses ---
    void RescanGalleries();
    void RefreshGalleryList(bool refill);
    // Fills the gallery combo box for what the browser shows now.
    void RefillGalleryList();

    // --- Starting and stopping downloads (WindowDownloadsC) ---
    // On the thread that started the job.
    void OnJobAdded(DownloadJobC* job) override { downloads_.OnJobAdded(job); }

    // --- Slideshow, message text, band placement ---
    void StartSlideshow() { slideshow_.Start(); }
    void StopSlideshow() { slideshow_.Stop(); }
    // The picture position in the message window (left to the status text while downloading).
    void UpdateMessageText();
    // Once per controller and once per user: moves the toolbar's band to a row of its own.
    void PlaceBandOnOwnRow();
    // A key going down (Ctrl and Shift held or not), from the thread's keyboard hook: the
    // gallery view's shortcuts while a view page is shown and has the focus.
    void OnGalleryKey(uint32_t key, bool ctrl, bool shift);

    // Go To Gallery: the gallery that a person picks is shown.
    void GoToGalleryDialog();

private:
    // The commands that the controller keeps plain pointers to.
    enum CommandIndex {
        kPreviousGallery,
        kNextGallery,
        kDeleteGallery,
        kOpenGallery,
        kPreviousFile,
        kNextFile,
        kDeleteFile,
        kSelectGallery,
        kPlay,
        kMessageWindow,
        kFitPictureToWindow,
        kEditGallery,
        kChangeSecurityLevel,
        kShowInformationPane,
        kOpenStatusDialog,
        kSaveDescriptionFile,
        kSearch,
        kCommandCount
    };

    void CreateCommands(bool fitToWindow, bool showInfo);
    // Adds the command and keeps it at `index` (none: not kept).
    template <typename T>
    T* Add(T* command, int index = -1);
    void SetSensitive(CommandIndex index, bool sensitive);
    // PluginWindowI
    const PluginWindowC& GetWindow() const override { return window_; }
    void SetMessageText(const char* text) override;
    // SlideshowHostI
    bool IsFollowingDownload() const override;
    void ShowCurrentFile() override { ShowGalleryView(); }
    // PresetTargetI
    void PlayWithOptions(const OptionSetC* options) override;
    // DescriptionHostI
    void StartDescriptionDownload(bool showDialog, GalleryC* description) override;
    // DownloadsHostI
    void OnDownloadingChanged(bool restoreFocus) override;
    void OnSettingsDialogClosed() override { BuildPlayControl(); }
    void RemovePageScriptProperty();
    bool IsGalleryFolderUrl(const std::string& address) const;
    bool IsSearchPageShown();
    std::string GetLocationUrl();
    uint32_t ReadProductDword(const char* name) const;
    // The gallery view's helpers.
    void StopSlideshowFirst();
    // The folder of the gallery of the navigator's current file; empty without one.
    std::string GetCurrentGalleryFolder() const;
    // The Confirm Delete dialog; true for OK. `dontAsk` (none: the box is hidden) tells
    // whether the box was ticked.
    bool ConfirmDelete(const std::string& name, bool* dontAsk);
    // After a deletion: shows the navigator's file, else the next gallery's, else the home page.
    void ShowAfterDeletion(bool fileToShow);
    bool RunEditGalleryDialog(GalleryFileC* file);

    // True (cancel the navigation, logged) when the address is an action that the page that
    // asked for it may not use.
    bool RefuseForeignAction(const std::string& address);

    // What the collaborators share of the window; it names what the fields below own.
    PluginWindowC window_;
    platform::ComPtrC<platform::WebBrowserI> browser_;
    std::unique_ptr<PageActionGuardC> actionGuard_;  // made with the paths it checks against
    DownloadEventsC* events_ = nullptr;
    std::unique_ptr<GalleryStoreI> galleryStore_;  // this window's galleries
    std::unique_ptr<SlideNavigatorC> navigator_;   // the cursor over the store's galleries
    std::unique_ptr<PictureViewC> pictureView_;    // draws the current file into the view page
    std::unique_ptr<ZonePolicyC> zonePolicy_;
    bool galleryPageShown_ = false;
    bool galleryFolderShown_ = false;
    bool storeHasGalleries_ = false;
    bool pageNotWeb_ = false;
    std::string noPromptGallery_;
    std::string logPath_;
    // The gallery view.
    bool showingView_ = false;  // ShowGalleryView runs
    std::array<CommandC*, kCommandCount> commands_{};
    OptionsControllerC options_;
    std::unique_ptr<OptionPresetSetC> presets_;

    // Presets, the Play menu and the gallery list.
    std::unique_ptr<GalleryListC> galleryList_;
    PlayMenuC playMenu_;
    SearchPagesC searchPages_;
    SlideshowC slideshow_;

    // --- Slideshow, message text, band placement ---
    bool firstNavigation_ = true;  // the band placement is still to be tried

    DescriptionHandlerC descriptions_;
    WindowDownloadsC downloads_;
};
