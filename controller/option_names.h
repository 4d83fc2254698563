// The names of the options and settings. An option's name is at once the registry value it is kept
// under, the name of its field on the option page and its element in a preset file; a setting's
// is the registry value it is kept under. Stored files and pages rely on each as it stands.
#pragma once

namespace controller {

// The download options.
inline constexpr char kOptionGalleryLocation[] = "GalleryLocation";
inline constexpr char kOptionMaxLinkDist[] = "MaxLinkDist";
inline constexpr char kOptionStartServerOnly[] = "StartServerOnly";
inline constexpr char kOptionShowLinks[] = "ShowLinks";
inline constexpr char kOptionSelectGallery[] = "SelectGallery";
inline constexpr char kOptionMaintainDirs[] = "MaintainDirs";
inline constexpr char kOptionSlideInterval[] = "SlideInterval";
inline constexpr char kOptionSlideAllGalleries[] = "SlideAllGalleries";
inline constexpr char kOptionSlideRestart[] = "SlideRestart";
inline constexpr char kOptionDownSlide[] = "DownSlide";
inline constexpr char kOptionMinPictureSize[] = "MinPictureSize";
inline constexpr char kOptionMaxPictureSize[] = "MaxPictureSize";
inline constexpr char kOptionMinPictureWidth[] = "MinPictureWidth";
inline constexpr char kOptionMinPictureHeight[] = "MinPictureHeight";
inline constexpr char kOptionKeyboard[] = "Keyboard";
inline constexpr char kOptionRecycle[] = "Recycle";
inline constexpr char kOptionConfirmDelete[] = "ConfirmDelete";
inline constexpr char kOptionUrlMustContain[] = "UrlMustContain";
inline constexpr char kOptionUrlMustNotContain[] = "UrlMustNotContain";
inline constexpr char kOptionAssignHighPriority[] = "AssignHighPriority";
inline constexpr char kOptionFileTypeList[] = "FileTypeList";

// The fields of the gallery search page.
inline constexpr char kOptionSearchName[] = "NameValue";
inline constexpr char kOptionSearchCategory[] = "CategoryValue";
inline constexpr char kOptionSearchKeywords[] = "KeywordsValue";
inline constexpr char kOptionSearchComments[] = "CommentsValue";

// The choices kept as numbers under the product's key.
inline constexpr char kSettingResetStats[] = "ResetStats";
inline constexpr char kSettingOpenDownloadManager[] = "OpenDownloadManager";
inline constexpr char kSettingToolbarMoved[] = "ToolbarMoved";
inline constexpr char kSettingFitToWindow[] = "FitToWindow";
inline constexpr char kSettingShowInfo[] = "ShowInfo";
inline constexpr char kSettingEnableLogging[] = "EnableLogging";

}  // namespace controller
