/*
 * Runs the Save Description File dialog and writes a gallery's file list or download description.
 * The dialog records the chosen type each time the type combo changes and stores the path when a
 * name is accepted. SaveGalleryDescription loops, building a fresh dialog after a declined
 * overwrite or a failed save, until a save succeeds or the dialog is cancelled.
 */
#include "controller/plugin/description_file_dlg.h"

#include "controller/typed_file_path.h"
#include "galleries/gallery/gallery.h"
#include "platform/shell/file_operations.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

using galleries::DownloadRecordC;
using galleries::GalleryC;

namespace controller {

namespace {

constexpr char kCaption[] = "Save Description File";
constexpr char kFileListType[] = "File List (*.xml)";
constexpr size_t kMaxTypeText = 255;
constexpr size_t kMaxName = 259;

// The file name that the dialog offers: the gallery's name.
std::string OfferedFileName(GalleryC& gallery) {
    platform::ReentrantLockC lock(gallery.GetMutex());
    return gallery.GetDescription().name + ".xml";
}

// How a write of a description file went.
enum class SaveOutcome { kSaved, kFailed, kNoStartPage };

// Writes the gallery's file list, or its download description (which needs the start page of
// its first download), at `path`. The gallery's mutex is held for the write only, not while a
// dialog shows.
SaveOutcome SaveDescriptionAs(GalleryC& gallery, const std::string& path, bool fileList) {
    platform::ReentrantLockC lock(gallery.GetMutex());
    if (fileList) {
        return gallery.SaveFileList(path) ? SaveOutcome::kSaved : SaveOutcome::kFailed;
    }
    // A gallery with no downloads gives null here and ends as kNoStartPage, the same as a first
    // download without a start page.
    const DownloadRecordC* first = gallery.GetDownload(0);
    if (first == nullptr || first->GetStartPage() == nullptr) {
        return SaveOutcome::kNoStartPage;
    }
    return gallery.SaveDownloadDescription(path) ? SaveOutcome::kSaved : SaveOutcome::kFailed;
}

}  // namespace

DescriptionFileDlgC::DescriptionFileDlgC(GalleryC* gallery, platform::WindowHandle parent)
    : platform::FileDialogC(
          false, "xml", OfferedFileName(*gallery), platform::OFN_HIDEREADONLY,
          std::string(kFileListType) + "|*.xml|Download Description (*.xml)|*.xml|", parent) {}

bool DescriptionFileDlgC::OnInitDialog() {
    // The base's answer is passed on unchanged. The caption is set only after the base has
    // initialised the dialog window.
    const bool focus = platform::FileDialogC::OnInitDialog();
    platform::SetWindowText(GetDialogWindow(), "Save Gallery Description File");
    return focus;
}

void DescriptionFileDlgC::OnTypeChange() {
    const std::string type =
        platform::GetDlgItemText(GetDialogWindow(), platform::kFileDialogTypeCombo);
    // The combo text is cut to kMaxTypeText characters before the comparison. Any other label,
    // here the download description one, sets false.
    fileListType_ = type.substr(0, kMaxTypeText) == kFileListType;
}

bool DescriptionFileDlgC::OnFileNameOK() {
    // The path is built from the folder shown and the typed name, cut to kMaxName. The answer is
    // false for every name.
    path_ = GetTypedFilePath(*this, kMaxName);
    return false;
}

void SaveGalleryDescription(GalleryC* gallery, platform::WindowHandle owner) {
    for (;;) {
        // Each pass builds a new dialog, so a retry offers the gallery's name and the file-list
        // type again.
        DescriptionFileDlgC dialog(gallery, owner);
        if (dialog.DoModal() != platform::IDOK) {
            return;
        }
        // The reference is into the dialog, which lives until the end of this pass.
        const std::string& path = dialog.GetPath();
        if (platform::PathExists(path) &&
            platform::MessageBox(owner, "Do you want to replace the existing file?", kCaption,
                                 platform::MB_YESNO) != platform::IDYES) {
            // Answering No reopens the dialog instead of ending the save.
            continue;
        }
        const SaveOutcome outcome = SaveDescriptionAs(*gallery, path, dialog.IsFileListType());
        if (outcome == SaveOutcome::kNoStartPage) {
            platform::MessageBox(
                owner, "Error saving download description file (the gallery has no start page).",
                kCaption, platform::MB_OK);
            // The user can switch to the file-list type on the next pass.
            continue;
        }
        if (outcome == SaveOutcome::kSaved) {
            return;
        }
        // A failed write reports the error and the loop opens the dialog again.
        platform::MessageBox(owner, "Error saving description file.", kCaption, platform::MB_OK);
    }
}

}  // namespace controller
