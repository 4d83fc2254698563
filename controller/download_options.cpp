#include "controller/download_options.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "controller/option_dialogs.h"
#include "platform/shell/special_folders.h"

namespace {

// Kilobytes as bytes, within 32 bits; `whenNegative` for a negative number.
int32_t KilobytesToBytes(int32_t kilobytes, int32_t whenNegative) {
    const int64_t bytes = int64_t{kilobytes} * 1024;
    if (bytes < 0) {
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
    if (OptionBinderC* binder = set->GetBinder(name)) {
        binder->SetValue(std::move(value));
    }
}

bool EditList(OptionVariantC* value, uintptr_t owner, const std::string& title,
              const std::string& prompt, const std::string& forbidden) {
    if (value->GetTag() != OptionTag::kList) {
        return false;
    }
    OptionListC list = value->AsList() != nullptr ? *value->AsList() : OptionListC();
    if (!GetOptionDialogs().EditList(reinterpret_cast<platform::WindowHandle>(owner), title, prompt,
                                     forbidden, &list)) {
        return false;
    }
    *value = MakeListOption(std::move(list));
    return true;
}

}  // namespace

std::string DefaultGalleryLocation() {
    std::string path;
    if (platform::GetSpecialFolderPath(platform::SpecialFolder::kPictures, true, &path) ||
        platform::GetSpecialFolderPath(platform::SpecialFolder::kDocuments, true, &path)) {
        return path;
    }
    return "C:\\Pictures";
}

void AddDownloadOptions(OptionSetC* set, platform::WindowHandle owner) {
    const auto context = reinterpret_cast<uintptr_t>(owner);
    set->Add("GalleryLocation", false, BinderKind::kFolderEdit,
             MakeStringOption(DefaultGalleryLocation()));
    set->Add("MaxLinkDist", true, BinderKind::kIntEdit, MakeIntOption(2));
    set->Add("StartServerOnly", true, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add("ShowLinks", false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add("SelectGallery", false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add("MaintainDirs", true, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add("SlideInterval", false, BinderKind::kDoubleEdit, MakeDoubleOption(1.0));
    set->Add("SlideAllGalleries", false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add("SlideRestart", false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add("DownSlide", false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add("MinPictureSize", true, BinderKind::kIntEdit, MakeIntOption(10));
    set->Add("MaxPictureSize", true, BinderKind::kIntEdit, MakeIntOption(0));
    set->Add("MinPictureWidth", true, BinderKind::kIntEdit, MakeIntOption(150));
    set->Add("MinPictureHeight", true, BinderKind::kIntEdit, MakeIntOption(300));
    set->Add("Keyboard", false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add("Recycle", false, BinderKind::kCheckBox, MakeBoolOption(false));
    set->Add("ConfirmDelete", false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->AddList("UrlMustContain", true, BinderKind::kListEdit, MakeListOption(OptionListC{}),
                 EditPatternList, context);
    set->AddList("UrlMustNotContain", true, BinderKind::kListEdit,
                 MakeListOption(OptionListC{"logout", "www.google."}), EditPatternList, context);
    set->AddList("AssignHighPriority", true, BinderKind::kListEdit, MakeListOption(OptionListC{}),
                 EditPatternList, context);
    set->AddList("FileTypeList", true, BinderKind::kListPairEdit,
                 MakeListPairOption(OptionListC{"bmp", "gif", "jpg", "png"}, OptionListC{}),
                 EditFileTypeList, context);
}

void OptionsToCrawlOptions(const OptionSetC& set, CrawlOptionsC* record) {
    if (const OptionListC* on = set.GetList("FileTypeList")) {
        record->enabledTypes.SetTypes(*on);
    }
    if (const OptionListC* off = set.GetOffList("FileTypeList")) {
        record->disabledTypes.SetTypes(*off);
    }
    record->maxDepth = std::max(set.GetInt("MaxLinkDist"), 1);
    record->sameServerOnly = set.GetBool("StartServerOnly");
    record->requestTimeoutMs = 10000;
    record->bufferSize = 1000;
    record->minFileSize = KilobytesToBytes(set.GetInt("MinPictureSize"), 10240);
    record->maxFileSize = KilobytesToBytes(set.GetInt("MaxPictureSize"), 0);
    record->minPictureWidth = std::max(set.GetInt("MinPictureWidth"), 0);
    record->minPictureHeight = std::max(set.GetInt("MinPictureHeight"), 0);
    if (const OptionListC* list = set.GetList("UrlMustContain")) {
        record->requiredPatterns.AssignFromArray(*list);
    }
    if (const OptionListC* list = set.GetList("UrlMustNotContain")) {
        record->ignoredPatterns.AssignFromArray(*list);
    }
    if (const OptionListC* list = set.GetList("AssignHighPriority")) {
        record->priorityPatterns.AssignFromArray(*list);
    }
}

void CrawlOptionsToOptions(const CrawlOptionsC& record, bool maintainDirs, OptionSetC* set) {
    Replace(set, "MaintainDirs", MakeBoolOption(maintainDirs));
    Replace(set, "StartServerOnly", MakeBoolOption(record.sameServerOnly));
    Replace(set, "FileTypeList",
            MakeListPairOption(SplitSpaceList(record.enabledTypes.Join()),
                               SplitSpaceList(record.disabledTypes.Join())));
    Replace(set, "UrlMustContain", MakeListOption(Entries(record.requiredPatterns)));
    Replace(set, "UrlMustNotContain", MakeListOption(Entries(record.ignoredPatterns)));
    Replace(set, "AssignHighPriority", MakeListOption(Entries(record.priorityPatterns)));
    Replace(set, "MinPictureSize", MakeIntOption(record.minFileSize));
    Replace(set, "MaxPictureSize", MakeIntOption(record.maxFileSize));
    Replace(set, "MinPictureWidth", MakeIntOption(record.minPictureWidth));
    Replace(set, "MinPictureHeight", MakeIntOption(record.minPictureHeight));
    Replace(set, "MaxLinkDist", MakeIntOption(record.maxDepth));
}

OptionListC SplitSpaceList(const std::string& text) {
    OptionListC pieces;
    size_t start = 0;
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
    return EditList(value, owner, "Patterns", "Enter patterns here:", {});
}

bool EditFileTypeList(OptionVariantC* value, uintptr_t owner) {
    return EditList(value, owner, {}, {}, ".:\\/ ");
}
