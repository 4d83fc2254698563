// The plug-in's download and view options: their names, kinds, defaults and preset flags, and
// the conversions between an option set and a crawl options record.
#pragma once

#include <string>

#include "controller/option_set.h"
#include "engine/crawl/crawl_options.h"

namespace controller {

inline constexpr char kProductKey[] = "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer";

// The user's pictures folder, else the documents folder, else "C:\Pictures": the first whose
// path is known and not taken by a file. A folder that is missing is not made here: the gallery
// store makes it when it makes the first gallery.
std::string DefaultGalleryLocation();

// Adds the 21 download and view options in their table order; the list options get the list
// editor as their edit callback with the owner window as its context.
void AddDownloadOptions(OptionSetC* set, platform::WindowHandle owner);

// Fills the record from the set, bringing out-of-range numbers into range. Lists that the set
// lacks leave the record's as they were; connection limits are not touched.
void OptionsToCrawlOptions(const OptionSetC& set, engine::CrawlOptionsC* record);

// Replaces the in-preset options of the set by the record (its size limits in kilobytes) and
// the folder flag; the registry is not written.
void CrawlOptionsToOptions(const engine::CrawlOptionsC& record, bool maintainDirs, OptionSetC* set);

// The pieces of the text between blanks, in order; runs of blanks give no empty pieces.
OptionListC SplitSpaceList(const std::string& text);

// The edit callbacks of the list options: the list editor for address patterns and for file
// types (which refuses ".:\/ "); the context is the owner window.
bool EditPatternList(OptionVariantC* value, uintptr_t owner);
bool EditFileTypeList(OptionVariantC* value, uintptr_t owner);

}  // namespace controller
