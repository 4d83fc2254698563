#include "galleries/view/picture_view.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/pages/browser_helpers.h"
#include "engine/util/broker.h"
#include "engine/util/local_address.h"
#include "engine/util/process_leftovers.h"
#include "galleries/model/gallery_file.h"
#include "galleries/view/view_pages.h"
#include "platform/base/messages.h"
#include "platform/base/owner_lock.h"
#include "platform/browser/browser_document.h"
#include "platform/html/html_escape.h"

using engine::BrokerCopyFile;
using engine::BrokerCreateFolder;
using engine::BrokerDeleteFile;
using engine::BrokerRemoveFolder;
using engine::GetHtmlDocument;
using engine::IsSameUrl;
using engine::PageObjectC;
using engine::ProcessIdInName;

namespace galleries {

namespace {

using platform::HtmlDocumentC;
using platform::HtmlElementC;
using platform::WebBrowserI;

constexpr char kPictureName[] = "PICTURE";
constexpr char kLabelId[] = "LABEL";
constexpr char kPlayLink[] = "Play";
constexpr char kCopyFolderPrefix[] = "shown-";
// Space left around the picture, and the least area it is fitted to.
constexpr int32_t kAreaMargin = 50;
constexpr int32_t kMinimumArea = 20;
// How long a frame is given to complete after its body was replaced.
constexpr int kFrameWaitRounds = 64;
constexpr auto kWaitRound = std::chrono::milliseconds(10);

std::atomic<unsigned> viewsMade{0};

// The "PICTURE" image of a picture page; null when there is none.
HtmlElementC* FindPicture(HtmlDocumentC& document) {
    HtmlElementC* element = document.FindElement(kPictureName);
    return element != nullptr && element->HasTagName("img") ? element : nullptr;
}

// Waits until the browser is complete, at most `rounds` rounds, each handling one waiting
// message of the thread or else sleeping. Ends early when the ready state cannot be read and
// when the thread is asked to quit (the request is posted again for the thread's own loop).
void WaitUntilComplete(WebBrowserI* browser, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        platform::ReadyState state = platform::READYSTATE_UNINITIALIZED;
        if (platform::Failed(browser->GetReadyState(&state)) ||
            state == platform::READYSTATE_COMPLETE) {
            return;
        }
        platform::MessageC message;
        if (!platform::PeekMessage(&message, true)) {
            std::this_thread::sleep_for(kWaitRound);
        } else if (message.message == platform::WM_QUIT) {
            platform::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        } else {
            platform::DispatchMessage(message);
        }
    }
}

// Replaces the body of the frame's document and gives the frame time to complete. False when
// the frame has no document or body.
bool SetBodyHtml(WebBrowserI* frame, const std::string& html) {
    const PageObjectC<HtmlDocumentC> document = GetHtmlDocument(frame);
    HtmlElementC* body = document ? document->GetBody() : nullptr;
    if (body == nullptr || !body->SetInnerHtml(html)) {
        return false;
    }
    WaitUntilComplete(frame, kFrameWaitRounds);
    return true;
}

// The height of the area in which the picture is shown: the window's client height less a
// margin, and less the information pane when it is shown; at least kMinimumArea. False when the
// window's size is not known (a window without area among them), so that nothing is fitted to
// it.
bool GetPictureAreaHeight(WebBrowserI* browser, bool infoShown, int32_t* height) {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    if (platform::Failed(browser->GetClientSize(&clientWidth, &clientHeight)) || clientWidth <= 0 ||
        clientHeight <= 0) {
        return false;
    }
    const int32_t pane = infoShown ? PictureViewC::kInfoPaneHeight : 0;
    *height = std::max(clientHeight - kAreaMargin - pane, kMinimumArea);
    return true;
}

// Sets the rows of the view page's frameset (the parent of its first frame) so that the
// information pane shows or not.
void SetInfoRows(HtmlDocumentC& viewDocument, bool showInfo) {
    const std::vector<HtmlElementC*> frames = viewDocument.GetFrames();
    HtmlElementC* frameset = frames.empty() ? nullptr : frames.front()->GetParent();
    if (frameset != nullptr) {
        const int32_t pane = showInfo ? PictureViewC::kInfoPaneHeight : 0;
        frameset->SetAttribute("rows", std::to_string(pane) + ",*");
    }
}

// Deletes the files in a folder of copies that `lock` holds (not what its subfolders hold),
// then the folder when that left it empty, and lets the lock go. Failures are ignored.
void DeleteCopyFolder(const std::string& folder, platform::OwnerLockC lock) {
    std::vector<std::string> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename() != platform::kOwnerLockFileName) {
            copies.push_back(entry->path().string());
        }
    }
    for (const std::string& copy : copies) {
        BrokerDeleteFile(copy);
    }
    lock.RemoveFolderAndRelease(folder);
}

// The name of a folder of copies of a view: kCopyFolderPrefix, the process id, "-" and the
// view's number.
bool IsCopyFolderName(const std::string& name) {
    std::string_view tail;
    const int64_t pid = ProcessIdInName(name, kCopyFolderPrefix, &tail);
    return pid > 0 && !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos;
}

// Deletes the folders of copies that views of ended processes left in the data folder: those
// that no view holds.
void SweepDeadViewsCopies(const std::string& dataFolder) {
    std::vector<std::string> folders;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dataFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsCopyFolderName(entry->path().filename().string())) {
            folders.push_back(entry->path().string());
        }
    }
    for (const std::string& folder : folders) {
        // Not held when a live view holds it, or when it is no folder (a link is none).
        platform::OwnerLockC lock = platform::OwnerLockC::TakeAbandonedFolder(folder);
        if (lock.IsHeld()) {
            DeleteCopyFolder(folder, std::move(lock));
        }
    }
}

}  // namespace

PictureViewC::PictureViewC(std::string policyName)
    : policyName_(std::move(policyName)),
      copyFolderName_(kCopyFolderPrefix + std::to_string(getpid()) + "-" +
                      std::to_string(viewsMade++)) {}

PictureViewC::~PictureViewC() = default;

bool PictureViewC::SetDataFolder(const std::string& folder) {
    SweepDeadViewsCopies(folder);
    dataFolder_ = folder;
    copyFolder_ = folder + "/" + copyFolderName_;
    pageBuilder_ = std::make_unique<ViewPageBuilderC>(dataFolder_, copyFolder_);
    return true;
}

bool PictureViewC::ShowPicture(WebBrowserI* browser, GalleryFileC* file) {
    try {
        return ShowPictureOrStop(browser, file);
    } catch (const std::exception&) {
        // What was done stays; the view shows no error.
        return false;
    }
}

bool PictureViewC::ShowPictureOrStop(WebBrowserI* browser, GalleryFileC* file) {
    if (browser == nullptr || file == nullptr || !pageBuilder_) {
        return false;
    }
    const PageObjectC<HtmlDocumentC> view = GetHtmlDocument(browser);
    if (!view) {
        return false;
    }
    const std::vector<platform::ComPtrC<WebBrowserI>> frames = view.GetPage()->GetFrameBrowsers();
    if (frames.size() < 2) {
        return false;
    }
    WebBrowserI* infoFrame = frames[0].Get();
    WebBrowserI* mainFrame = frames[1].Get();
    PageObjectC<HtmlDocumentC> main = GetHtmlDocument(mainFrame);
    if (!main) {
        return false;
    }

    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    file->GetPictureSize(&pictureWidth, &pictureHeight);
    // The picture is fitted to the frame as it will be: with the pane when it is to show.
    int32_t areaHeight = 0;
    const bool areaKnown = GetPictureAreaHeight(browser, showInfo_, &areaHeight);
    if (FindPicture(*main) == nullptr) {
        // A freshly loaded view page: its frameset has its first rows.
        infoRowsShown_ = false;
    }
    if (!CopyFile(*file) || !SetBodyHtml(mainFrame, pageBuilder_->BuildPictureHtml(*file))) {
        return false;
    }
    // The wait may have let the frame load another page.
    main = GetHtmlDocument(mainFrame);
    HtmlElementC* picture = main ? FindPicture(*main) : nullptr;
    if (picture == nullptr) {
        return false;
    }
    const std::string name = file->GetFileName();
    view->SetTitle(name);
    if (infoRowsShown_ != showInfo_) {
        SetInfoRows(*view, showInfo_);
        infoRowsShown_ = showInfo_;
    }
    // The picture is shown from the gallery itself; the copy served the page's first display.
    // This document model loads no pictures, so there is no loading to wait for.
    picture->SetAttribute("src", file->IsPicture()
                                     ? MakeViewFileAddress(file->GetPath())
                                     : MakeViewFileAddress(dataFolder_ + "/" + kRunPictureName));
    // Only the height is limited; the browser keeps the aspect ratio.
    if (fitToWindow_ && areaKnown && pictureHeight > static_cast<uint32_t>(areaHeight)) {
        picture->SetAttribute("height", std::to_string(areaHeight));
    }
    if (HtmlElementC* body = main->GetBody(); body != nullptr) {
        body->SetAttribute("scroll", "auto");
    }
    if (HtmlElementC* label = main->GetElementById(kLabelId); label != nullptr) {
        label->SetInnerHtml(platform::EscapeHtml(name));
    }
    return !infoRowsShown_ || SetBodyHtml(infoFrame, BuildInfoHtml(*file));
}

bool PictureViewC::IsShowingFile(WebBrowserI* frameBrowser, const GalleryFileC* file) {
    try {
        const std::string path = file != nullptr ? file->GetPath() : std::string();
        const PageObjectC<HtmlDocumentC> document = GetHtmlDocument(frameBrowser);
        HtmlElementC* picture = document ? FindPicture(*document) : nullptr;
        if (path.empty() || picture == nullptr) {
            return false;
        }
        const std::optional<std::string> source = picture->GetAttribute("src");
        return source && strcasecmp(source->c_str(), MakeViewFileAddress(path).c_str()) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool PictureViewC::IsPlayLink(const std::string& address) const {
    return IsSameUrl(dataFolder_.c_str(), kPlayLink, address.c_str());
}

void PictureViewC::DeletePictureCopies() {
    if (copyFolder_.empty()) {
        return;
    }
    copyHold_.Release();
    // Another process's view of the same name (the same process id in another PID namespace)
    // may hold the folder still: it then stays.
    platform::OwnerLockC lock = platform::OwnerLockC::TakeAbandonedFolder(copyFolder_);
    if (lock.IsHeld()) {
        DeleteCopyFolder(copyFolder_, std::move(lock));
    }
}

bool PictureViewC::CopyFile(const GalleryFileC& file) {
    const std::string source = file.GetPath();
    if (source.empty() || copyFolder_.empty()) {
        return false;
    }
    const char* policy = policyName_.empty() ? nullptr : policyName_.c_str();
    const auto makeFolder = [this, policy] { return BrokerCreateFolder(copyFolder_, policy); };
    // A hold whose folder was removed behind it holds nothing: the folder is made and held again.
    if (!copyHold_.HoldsFolder(copyFolder_)) {
        copyHold_ = platform::OwnerLockC::HoldFolder(copyFolder_, makeFolder);
    }
    return copyHold_.IsHeld() &&
           BrokerCopyFile(source, copyFolder_ + "/" + file.GetFileName(), policy);
}

std::unique_ptr<PictureViewC> CreatePictureView(const char* name) {
    return std::make_unique<PictureViewC>(name != nullptr ? name : "");
}

}  // namespace galleries
