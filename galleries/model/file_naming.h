// The name under which a finished download is stored in a gallery.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class DownloadItemI;
}  // namespace engine

namespace galleries {

// The relative name for the item: from its suggested file name, else from its address's path
// ("index.htm" when that is empty); the characters that Windows refuses in names (the control
// characters among them) become "-"; a name or folder name longer than file systems take is
// cut at a character's end before its extension, which it keeps;
// with `n` above 0 the suffix "(n)" goes before the extension; pictures get the extension of
// their type when theirs differs; with `keepFolders` the address's folders (the last 20) lead,
// each followed by "\". Empty when no name can be made.
std::string MakeFileName(const engine::DownloadItemI& item, int n, bool keepFolders);

// A name that a description file keeps as it is on disk: well-formed UTF-8 without U+FFFE and
// U+FFFF (which XML refuses; they become "-"). A byte that begins no well-formed sequence is read
// as the Latin-1 character of its value, as names from older servers are meant.
std::string ToNameText(std::string_view bytes);

}  // namespace galleries
