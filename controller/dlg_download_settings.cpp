/*
 * Runs the download settings dialog. The controls are filled from the settings record on opening
 * and act as the working copy until Download writes them back. For comparing with presets and
 * saving one, StoreShownOptions lays the controls' values over a copy of the record and converts
 * the result into the option set options_. Choosing a preset only changes the controls. Show links
 * builds a link filter from the controls and may rewrite the three pattern edits.
 * RunDownloadSettingsDialog gives the dialog local copies of the caller's flags and copies them
 * back only after Download.
 */
#include "controller/dlg_download_settings.h"

#include "controller/combo_drop_width.h"
#include "controller/dialog_helpers.h"
#include "controller/dlg_links.h"
#include "controller/dlg_list_edit.h"
#include "controller/download_options.h"
#include "controller/download_settings.h"
#include "controller/modal_ui_scope.h"
#include "controller/option_names.h"
#include "controller/option_preset.h"
#include "controller/option_preset_set.h"
#include "engine/crawl/crawl_options.h"
#include "engine/util/registry_values.h"
#include "galleries/search/reg_timestamp.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"

using engine::CrawlOptionsC;
using engine::FileTypeFilterC;
using engine::RegReadString;
using engine::RememberString;
using galleries::UserRootKeyC;

namespace controller {

namespace {

// Height cap in pixels for the dropped lists of both the gallery and the preset combos.
constexpr int kDropHeightLimit = 256;
constexpr char kLastGallery[] = "LastGallery";
// Characters refused in edited disabled types; the blank is among them because the type lists are
// shown by splitting a text at blanks.
constexpr char kFileTypeForbiddenChars[] = ".:\\/ ";

std::vector<std::string> ListEntries(platform::WindowHandle listBox) {
    const platform::ListBoxC list(listBox);
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, &text);
        entries.push_back(std::move(text));
    }
    return entries;
}

// The filter is cleared first, so the list box's entries replace it entirely.
void ReadFileTypes(platform::WindowHandle listBox, FileTypeFilterC* types) {
    types->Clear();
    for (const std::string& entry : ListEntries(listBox)) {
        types->AddExtension(entry);
    }
}

void ClearSelection(platform::WindowHandle listBox) {
    // Index -1 applies the deselection to every item of the multi-selection list.
    platform::ListBoxC(listBox).SetSel(-1, false);
}

}  // namespace

DlgDownloadSettingsC::DlgDownloadSettingsC(const DownloadSettingsContextC& context,
                                           bool* openManager, bool* resetStatistics)
    : DialogC(PluginModuleState().GetResourceHandle(), kTemplateId, context.frame),
      context_(context),
      openManager_(openManager),
      resetStatistics_(resetStatistics),
      options_(CreateOptionSet(kProductKey, context.presetFolder, {})) {
    // The option set gets the download options before the dialog window exists, so it is ready
    // when OnInitDialog first compares presets.
    AddDownloadOptions(options_.get(), context.frame);
}

DlgDownloadSettingsC::~DlgDownloadSettingsC() = default;

bool DlgDownloadSettingsC::OnInitDialog() {
    DialogC::OnInitDialog();
    ShowCrawlOptions(context_.settings->crawlOptions, context_.settings->maintainDirs);
    platform::CheckDlgButton(GetWindow(), kOpenManager,
                             *openManager_ ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    platform::CheckDlgButton(GetWindow(), kResetStatistics,
                             *resetStatistics_ ? platform::BST_CHECKED : platform::BST_UNCHECKED);

    const platform::WindowHandle gallery = GetDlgItem(kGallery);
    platform::ComboBoxC galleries(gallery);
    FillGalleryCombo(context_.store, gallery);
    // "(auto)" goes in after the galleries at index 0, so it is always the first entry.
    galleries.InsertString(0, kAutoGallery);
    AdjustComboDropWidth(gallery, kDropHeightLimit);
    const UserRootKeyC root;
    const std::string last = RegReadString(root.Get(), kProductKey, kLastGallery);
    // With no remembered gallery, "(auto)" is selected.
    if (last.empty()) {
        galleries.SetCurSel(0);
    } else if (galleries.SelectString(0, last) < 0) {
        // The first entry after "(auto)" that begins with it is chosen (case ignored, "(auto)"
        // itself last); a name that no gallery begins with any more is offered as typed.
        platform::SetWindowText(gallery, last);
    }

    // Without a preset set the combo is left unfilled, but it is still sized and Save stays
    // enabled.
    if (context_.presets != nullptr) {
        FillPresetCombo(*context_.presets, GetDlgItem(kPresets));
    }
    AdjustComboDropWidth(GetDlgItem(kPresets), kDropHeightLimit);
    platform::EnableWindow(GetDlgItem(kSavePreset), true);
    // This must come after ShowCrawlOptions, because it reads its values back from the controls.
    SelectMatchingPreset();
    return true;
}

// Sizes are shown in whole kilobytes by integer division, so 1536 shows as 1 and anything below
// 1024 shows as an empty edit. Add and Remove start disabled because the freshly filled lists have
// no selection.
void DlgDownloadSettingsC::ShowCrawlOptions(const CrawlOptionsC& options, bool maintainDirs) {
    const platform::WindowHandle dialog = GetWindow();
    platform::CheckDlgButton(
        dialog, kSameServer,
        options.sameServerOnly ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    platform::CheckDlgButton(dialog, kMaintainDirs,
                             maintainDirs ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    FillListFromText(options.enabledTypes.Join(), GetDlgItem(kEnabledTypes));
    FillListFromText(options.disabledTypes.Join(), GetDlgItem(kDisabledTypes));
    platform::EnableWindow(GetDlgItem(kAddType), false);
    platform::EnableWindow(GetDlgItem(kRemoveType), false);
    platform::EnableWindow(GetDlgItem(kEditTypes), true);
    ShowPatternList(options.requiredPatterns, GetDlgItem(kRequired));
    ShowPatternList(options.ignoredPatterns, GetDlgItem(kSkipped));
    ShowPatternList(options.priorityPatterns, GetDlgItem(kPriority));
    SetEditNumber(options.minFileSize / 1024, GetDlgItem(kMinFileSize));
    SetEditNumber(options.maxFileSize / 1024, GetDlgItem(kMaxFileSize));
    SetEditNumber(options.minPictureWidth, GetDlgItem(kMinWidth));
    SetEditNumber(options.minPictureHeight, GetDlgItem(kMinHeight));
    SetEditNumber(options.maxDepth, GetDlgItem(kDepth));
}

// Fields the dialog has no control for are left as they are in options.
void DlgDownloadSettingsC::ReadCrawlOptions(CrawlOptionsC* options, bool* maintainDirs) const {
    const platform::WindowHandle dialog = GetWindow();
    options->sameServerOnly =
        platform::IsDlgButtonChecked(dialog, kSameServer) == platform::BST_CHECKED;
    *maintainDirs = platform::IsDlgButtonChecked(dialog, kMaintainDirs) == platform::BST_CHECKED;
    ReadFileTypes(GetDlgItem(kEnabledTypes), &options->enabledTypes);
    ReadFileTypes(GetDlgItem(kDisabledTypes), &options->disabledTypes);
    ReadPatternList(GetDlgItem(kRequired), &options->requiredPatterns);
    ReadPatternList(GetDlgItem(kSkipped), &options->ignoredPatterns);
    ReadPatternList(GetDlgItem(kPriority), &options->priorityPatterns);
    // The size limits are read back in kilobytes, as the options keep them.
    options->minFileSize = ReadEditNumber(GetDlgItem(kMinFileSize));
    options->maxFileSize = ReadEditNumber(GetDlgItem(kMaxFileSize));
    options->minPictureWidth = ReadEditNumber(GetDlgItem(kMinWidth));
    options->minPictureHeight = ReadEditNumber(GetDlgItem(kMinHeight));
    options->maxDepth = ReadEditNumber(GetDlgItem(kDepth));
}

void DlgDownloadSettingsC::StoreShownOptions() {
    // Starting from the record keeps the fields the dialog does not show at their recorded values.
    CrawlOptionsC shown = context_.settings->crawlOptions;
    bool maintainDirs = false;
    ReadCrawlOptions(&shown, &maintainDirs);
    CrawlOptionsToOptions(shown, maintainDirs, options_.get());
    options_->ReadPage(nullptr);
}

void DlgDownloadSettingsC::SelectMatchingPreset() {
    StoreShownOptions();
    const std::string name =
        context_.presets != nullptr ? context_.presets->FindMatchingPreset(*options_) : "";
    platform::ComboBoxC presets(GetDlgItem(kPresets));
    // An empty name clears the combo's selection instead of searching for it.
    presets.SetCurSel(name.empty() ? -1 : presets.FindStringExact(-1, name));
}

// Returns true only for the notifications handled here; anything else is left to the caller. After
// a move, the source list has no selection, so rerunning its selection handler disables the button
// just used.
bool DlgDownloadSettingsC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle) {
    const bool clicked = code == platform::BN_CLICKED;
    switch (id) {
        case kEnabledTypes:
            if (code == platform::LBN_SELCHANGE) {
                OnEnabledSelection();
                return true;
            }
            return false;
        case kDisabledTypes:
            if (code == platform::LBN_SELCHANGE) {
                OnDisabledSelection();
                return true;
            }
            return false;
        case kAddType:
            if (clicked) {
                MoveSelected(kDisabledTypes, kEnabledTypes);
                OnDisabledSelection();
            }
            return clicked;
        case kRemoveType:
            if (clicked) {
                MoveSelected(kEnabledTypes, kDisabledTypes);
                OnEnabledSelection();
            }
            return clicked;
        case kEditTypes:
            if (clicked) {
                EditDisabledTypes();
            }
            return clicked;
        case kPresets:
            if (code == platform::CBN_SELCHANGE) {
                OnPresetChosen();
                return true;
            }
            return false;
        case kSavePreset:
            if (clicked) {
                SavePreset();
            }
            return clicked;
        case kShowLinks:
            if (clicked) {
                ShowLinks();
            }
            return clicked;
        default:
            return false;
    }
}

// Remove is enabled only when some but not all enabled types are selected; with three types all
// selected it stays disabled. Selecting here clears the other list, so only one move button is
// enabled at a time.
void DlgDownloadSettingsC::OnEnabledSelection() {
    const platform::ListBoxC enabled(GetDlgItem(kEnabledTypes));
    const int selected = enabled.GetSelCount();
    // At least one enabled type always stays.
    if (selected > 0 && selected < enabled.GetCount()) {
        ClearSelection(GetDlgItem(kDisabledTypes));
        platform::EnableWindow(GetDlgItem(kAddType), false);
        platform::EnableWindow(GetDlgItem(kRemoveType), true);
    } else {
        platform::EnableWindow(GetDlgItem(kRemoveType), false);
    }
}

void DlgDownloadSettingsC::OnDisabledSelection() {
    if (platform::ListBoxC(GetDlgItem(kDisabledTypes)).GetSelCount() > 0) {
        ClearSelection(GetDlgItem(kEnabledTypes));
        platform::EnableWindow(GetDlgItem(kAddType), true);
        platform::EnableWindow(GetDlgItem(kRemoveType), false);
    } else {
        platform::EnableWindow(GetDlgItem(kAddType), false);
    }
}

// Going from the highest selected index down means deleting an item never shifts the items still
// to be moved; with 1 and 3 selected, 3 goes first.
void DlgDownloadSettingsC::MoveSelected(uint32_t fromId, uint32_t toId) {
    platform::ListBoxC from(GetDlgItem(fromId));
    platform::ListBoxC to(GetDlgItem(toId));
    const std::vector<int32_t> selected = from.GetSelItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        std::string text;
        if (from.GetText(*it, &text) >= 0) {
            to.AddString(text);
            from.DeleteString(*it);
        }
    }
}

void DlgDownloadSettingsC::EditDisabledTypes() {
    std::vector<std::string> entries = ListEntries(GetDlgItem(kDisabledTypes));
    // A cancelled editor changes nothing; otherwise the list is rebuilt and has no selection, so
    // Add is updated.
    if (!RunListEditor(GetWindow(), {}, {}, kFileTypeForbiddenChars, &entries)) {
        return;
    }
    platform::ListBoxC disabled(GetDlgItem(kDisabledTypes));
    disabled.ResetContent();
    for (const std::string& entry : entries) {
        disabled.AddString(entry);
    }
    OnDisabledSelection();
}

void DlgDownloadSettingsC::OnPresetChosen() {
    platform::ComboBoxC presets(GetDlgItem(kPresets));
    std::string name;
    // With nothing selected, GetCurSel gives an index whose text cannot be read, and the method
    // returns early.
    if (context_.presets == nullptr || presets.GetLBText(presets.GetCurSel(), &name) < 0) {
        return;
    }
    OptionPresetC* preset = context_.presets->FindByName(name);
    OptionSetC* set = preset != nullptr ? preset->GetOptions() : nullptr;
    if (set == nullptr) {
        return;  // a preset whose file does not load changes nothing
    }
    // Shown only: the settings record stays as it is until Download.
    CrawlOptionsC shown = context_.settings->crawlOptions;
    OptionsToCrawlOptions(*set, &shown);
    // The preset decides the directories box too, not only the crawl options.
    ShowCrawlOptions(shown, set->GetBool(kOptionMaintainDirs));
}

void DlgDownloadSettingsC::SavePreset() {
    StoreShownOptions();
    std::string path;
    if (context_.presets != nullptr) {
        // The combo's text, whether typed or chosen, is looked up as a preset name, and the path
        // found is handed to SaveAsFile.
        path = context_.presets->FindPathByName(platform::GetWindowText(GetDlgItem(kPresets)));
    }
    options_->SaveAsFile(nullptr, context_.frame, context_.presetFolder, path);
    if (context_.presets != nullptr) {
        // The folder is rescanned and the combo refilled so that a newly written file appears
        // before the matching preset is selected.
        context_.presets->Rescan(context_.presetFolder);
        FillPresetCombo(*context_.presets, GetDlgItem(kPresets));
    }
    SelectMatchingPreset();
}

// Priority patterns are not put into the filter; all three edits go as raw texts so the Links
// dialog can extend them, and they come back only into the edits, not the record.
void DlgDownloadSettingsC::ShowLinks() {
    // What decides which links pass; the size and picture limits take no part.
    CrawlOptionsC options;
    options.sameServerOnly =
        platform::IsDlgButtonChecked(GetWindow(), kSameServer) == platform::BST_CHECKED;
    ReadFileTypes(GetDlgItem(kEnabledTypes), &options.enabledTypes);
    ReadFileTypes(GetDlgItem(kDisabledTypes), &options.disabledTypes);
    ReadPatternList(GetDlgItem(kRequired), &options.requiredPatterns);
    ReadPatternList(GetDlgItem(kSkipped), &options.ignoredPatterns);
    std::string required = platform::GetWindowText(GetDlgItem(kRequired));
    std::string skipped = platform::GetWindowText(GetDlgItem(kSkipped));
    std::string priority = platform::GetWindowText(GetDlgItem(kPriority));
    if (context_.browser == nullptr ||
        !RunLinksDialog(GetWindow(), context_.browser, &options, &required, &skipped, &priority)) {
        return;
    }
    platform::SetWindowText(GetDlgItem(kRequired), required);
    platform::SetWindowText(GetDlgItem(kSkipped), skipped);
    platform::SetWindowText(GetDlgItem(kPriority), priority);
}

void DlgDownloadSettingsC::OnOK() {
    // This is the only place the settings record is written.
    ReadCrawlOptions(&context_.settings->crawlOptions, &context_.settings->maintainDirs);
    *openManager_ =
        platform::IsDlgButtonChecked(GetWindow(), kOpenManager) == platform::BST_CHECKED;
    *resetStatistics_ =
        platform::IsDlgButtonChecked(GetWindow(), kResetStatistics) == platform::BST_CHECKED;
    const std::string gallery = platform::GetWindowText(GetDlgItem(kGallery));
    const UserRootKeyC root;
    // The combo text is remembered as it stands, so "(auto)" or a typed name comes back on the
    // next opening.
    RememberString(root.Get(), kProductKey, kLastGallery, gallery.c_str());
    galleryName_ = gallery == kAutoGallery ? std::string() : gallery;
    EndDialog(platform::IDOK);
}

bool RunDownloadSettingsDialog(const DownloadSettingsContextC& context, bool* openManager,
                               bool* resetStatistics, std::string* galleryName) {
    const ModalUiScope scope(context.frame, nullptr, PluginModuleState().GetResourceHandle());
    // The dialog works on these copies, so a cancelled dialog leaves the caller's flags and
    // gallery name untouched.
    bool open = *openManager;
    bool reset = *resetStatistics;
    DlgDownloadSettingsC dialog(context, &open, &reset);
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    *openManager = open;
    *resetStatistics = reset;
    *galleryName = dialog.GetGalleryName();
    return true;
}

}  // namespace controller
