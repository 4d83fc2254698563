/*
 * Registers the download options with their defaults and binders, and converts between that option
 * set and CrawlOptionsC in both directions. Reading into CrawlOptionsC clamps the values: the link
 * depth to at least 1, picture sizes from kilobytes to bytes saturated at INT32_MAX, and widths
 * and heights to zero or more. List options are edited through the option dialogs' list editor,
 * with the owner window carried as an integer context.
 */
#include "controller/download_options.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "controller/option_dialogs.h"
#include "controller/option_names.h"
#include "platform/shell/file_operations.h"
#include "platform/shell/special_folders.h"

using engine::CrawlOptionsC;
using engine::StringListC;

namespace controller {

namespace {

// Kilobytes as bytes, within 32 bits; `whenNegative` for a negative number.
int32_t KilobytesToBytes(int32_t kilobytes, int32_t whenNegative) {
    // The 64-bit product keeps large inputs from overflowing: 3,000,000 KB is 3,072,000,000 bytes
    // and is clamped to INT32_MAX.
    const int64_t bytes = int64_t{kilobytes} * 1024;
    if (bytes < 0) {
        // A negative number yields the caller's fallback: 10240 for the minimum size, 0 for the
        // maximum.
        return whenNegative;
    }
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

OptionListC Entries(const StringListC& list) {
    OptionListC entries;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        // An empty entry would end the list in its stored forms.
        if (*list.GetAt(i) != '\0') {
            entries.emplace_back(list.GetAt(i));
        }
    }
    return entries;
}

void Replace(OptionSetC* set, const std::string& name, OptionVariantC value) {
    // A name that has no binder in the set is ignored.
    if (OptionBinderC* binder = set->GetBinder(name)) {
        binder->SetValue(std::move(value));
    }
}

bool EditList(OptionVariantC* value, uintptr_t owner, const std::string& title,
              const std::string& prompt, const std::string& forbidden) {
    // Only list values are edited; any other kind returns false unchanged.
    if (value->GetTag() != OptionTag::kList) {
        return false;
    }
    // A list value with no list starts the editor empty.
    OptionListC list = value->AsList() != nullptr ? *value->AsList() : OptionListC();
    // The owner comes back as the integer context and is turned into a window handle again.
    if (!GetOptionDialogs().EditList(reinterpret_cast<platform::WindowHandle>(owner), title, prompt,
                                     forbidden, &list)) {
        return false;
    }
    *value = MakeListOption(std::move(list));
    return true;
}

}  // namespace

std::string DefaultGalleryLocation() {
    for (const platform::SpecialFolder folder :
         {platform::SpecialFolder::kPictures, platform::SpecialFolder::kDocuments}) {
        const std::string path = platform::FindSpecialFolderPath(folder);
        // The gallery store makes the folder with the first gallery; one that a file holds
        // cannot become a folder.
        if (!path.empty() && platform::GetPathKind(path) != platform::PathKind::kFile) {
            return path;
        }
    }
    return "C:\\Pictures";
}

void AddDownloadOptions(OptionSetC* set, platform::WindowHandle owner) {
    // The window handle is stored as an integer context and handed back to the list edit
    // callbacks.
    const auto context = reinterpret_cast<uintptr_t>(owner);
    set->Add(kOptionGalleryLocation, false, BinderKind::kFolderEdit,
             MakeStringOption(DefaultGalleryLocation()));
    set->Add(kOptionMaxLinkDist, true, BinderKind::kIntEdit, MakeIntOption(2));
    set->Add(kOptionStartServerOnly, true, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add(kOptionShowLinks, false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add(kOptionSelectGallery, false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add(kOptionMaintainDirs, true, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add(kOptionSlideInterval, false, BinderKind::kDoubleEdit, MakeDoubleOption(1.0));
    set->Add(kOptionSlideAllGalleries, false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add(kOptionSlideRestart, false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add(kOptionDownSlide, false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add(kOptionMinPictureSize, true, BinderKind::kIntEdit, MakeIntOption(10));
    set->Add(kOptionMaxPictureSize, true, BinderKind::kIntEdit, MakeIntOption(0));
    set->Add(kOptionMinPictureWidth, true, BinderKind::kIntEdit, MakeIntOption(150));
    set->Add(kOptionMinPictureHeight, true, BinderKind::kIntEdit, MakeIntOption(300));
    set->Add(kOptionKeyboard, false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add(kOptionRecycle, false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add(kOptionConfirmDelete, false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->AddList(kOptionUrlMustContain, true, BinderKind::kListEdit, MakeListOption(OptionListC{}),
                 EditPatternList, context);
    set->AddList(kOptionUrlMustNotContain, true, BinderKind::kListEdit,
                 MakeListOption(OptionListC{"logout", "www.google."}), EditPatternList, context);
    set->AddList(kOptionAssignHighPriority, true, BinderKind::kListEdit,
                 MakeListOption(OptionListC{}), EditPatternList, context);
    // The file types form a pair of lists: the enabled types, by default bmp, gif, jpg and png,
    // and an empty disabled list.
    set->AddList(kOptionFileTypeList, true, BinderKind::kListPairEdit,
                 MakeListPairOption(OptionListC{"bmp", "gif", "jpg", "png"}, OptionListC{}),
                 EditFileTypeList, context);
}

void OptionsToCrawlOptions(const OptionSetC& set, CrawlOptionsC* record) {
    if (const OptionListC* on = set.GetList(kOptionFileTypeList)) {
        record->enabledTypes.SetTypes(*on);
    }
    if (const OptionListC* off = set.GetOffList(kOptionFileTypeList)) {
        record->disabledTypes.SetTypes(*off);
    }
    // A depth of 0 or less becomes 1.
    record->maxDepth = std::max(set.GetInt(kOptionMaxLinkDist), 1);
    record->sameServerOnly = set.GetBool(kOptionStartServerOnly);
    // The timeout and buffer size are fixed values, not taken from the set.
    record->requestTimeoutMs = 10000;
    record->bufferSize = 1000;
    record->minFileSize = KilobytesToBytes(set.GetInt(kOptionMinPictureSize), 10240);
    record->maxFileSize = KilobytesToBytes(set.GetInt(kOptionMaxPictureSize), 0);
    record->minPictureWidth = std::max(set.GetInt(kOptionMinPictureWidth), 0);
    record->minPictureHeight = std::max(set.GetInt(kOptionMinPictureHeight), 0);
    if (const OptionListC* list = set.GetList(kOptionUrlMustContain)) {
        record->requiredPatterns.AssignFromArray(*list);
    }
    if (const OptionListC* list = set.GetList(kOptionUrlMustNotContain)) {
        record->ignoredPatterns.AssignFromArray(*list);
    }
    if (const OptionListC* list = set.GetList(kOptionAssignHighPriority)) {
        record->priorityPatterns.AssignFromArray(*list);
    }
}

void CrawlOptionsToOptions(const CrawlOptionsC& record, bool maintainDirs, OptionSetC* set) {
    Replace(set, kOptionMaintainDirs, MakeBoolOption(maintainDirs));
    Replace(set, kOptionStartServerOnly, MakeBoolOption(record.sameServerOnly));
    // The type lists are joined into space-separated text and split again into list entries.
    Replace(set, kOptionFileTypeList,
            MakeListPairOption(SplitSpaceList(record.enabledTypes.Join()),
                               SplitSpaceList(record.disabledTypes.Join())));
    Replace(set, kOptionUrlMustContain, MakeListOption(Entries(record.requiredPatterns)));
    Replace(set, kOptionUrlMustNotContain, MakeListOption(Entries(record.ignoredPatterns)));
    Replace(set, kOptionAssignHighPriority, MakeListOption(Entries(record.priorityPatterns)));
    Replace(set, kOptionMinPictureSize, MakeIntOption(record.minFileSize));
    Replace(set, kOptionMaxPictureSize, MakeIntOption(record.maxFileSize));
    Replace(set, kOptionMinPictureWidth, MakeIntOption(record.minPictureWidth));
    Replace(set, kOptionMinPictureHeight, MakeIntOption(record.minPictureHeight));
    Replace(set, kOptionMaxLinkDist, MakeIntOption(record.maxDepth));
}

OptionListC SplitSpaceList(const std::string& text) {
    OptionListC pieces;
    size_t start = 0;
    // The comparison uses <= so the last piece after the final space is taken; empty pieces are
    // dropped: "a  b " gives "a" and "b", and "" gives none.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

bool EditPatternList(OptionVariantC* value, uintptr_t owner) {
    // Patterns may hold any character.
    return EditList(value, owner, "Patterns", "Enter patterns here:", {});
}

bool EditFileTypeList(OptionVariantC* value, uintptr_t owner) {
    // File types refuse dots, colons, slashes, backslashes and spaces, and keep the editor's
    // default title and prompt.
    return EditList(value, owner, {}, {}, ".:\\/ ");
}

}  // namespace controller
