// The gallery description format: its modes, reading a description document into a contents
// value and writing a value out as a document. The document is written by hand into one text
// buffer, one element per line, each line ended by a line feed, in the bytes of the file
// (ISO-8859-1, with numeric references for the characters above U+00FF). Names that come from a
// document (which may come from the web) are checked before they can reach a path: entries with
// unsafe names are dropped and logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/crawl/crawl_types.h"
#include "galleries/model/gallery_contents.h"
#include "platform/xml/xml_document.h"

namespace engine {
class TextBufferC;
}  // namespace engine

namespace galleries {

// The writer's mode and the value of the `type` attribute of a description file.
enum class GdfType : int32_t {
    kGallery = 0,   // "gallery": a gallery's own description file
    kDownload = 1,  // "download": the downloads with their options, no files
    kFileList = 2,  // "filelist": the files of all downloads, no options
};

// The `type` text of a mode.
const char* GetGdfTypeText(GdfType mode);

// The text of a file's `type` element for a picture class; none for the other classes.
const char* GetPictureMimeType(engine::ContentClass contentClass);
// The picture class of such a text; kOther for any other text.
engine::ContentClass GetPictureClassOfMimeType(const std::string& type);

// The bounds of a description file that is read: a gallery of two hundred thousand files
// stays within both, and a file that another program put into a gallery folder cannot take the
// process's memory.
inline constexpr size_t kMaxDescriptionBytes = size_t{64} << 20;
inline constexpr size_t kMaxDescriptionNodes = size_t{4} << 20;

struct DescriptionBoundsC {
    size_t maxBytes = kMaxDescriptionBytes;
    size_t maxNodes = kMaxDescriptionNodes;
};

// The bounds in force for every description file (and journal entry) that the process reads;
// the defaults unless set. Setting them is for a caller that owns the whole process (a test
// program), before any gallery is read.
DescriptionBoundsC GetDescriptionBounds();
void SetDescriptionBounds(const DescriptionBoundsC& bounds);

// Loads a description file into the document within those bounds; false when it does not
// load, logged when it passes a bound.
bool LoadDescriptionDocument(const platform::XmlDocumentC& document, const std::string& path);

// Reads the gallery element of a document in the mode. The gallery's name is read only in the
// modes other than kGallery (where the folder names the gallery), and only when it is a safe
// gallery name. The picture type and size of the files are read only when `withPictureData` is
// set (journal entries): a description file does not give them back. The value is as the
// document lists it: NormalizeContents makes it what a gallery takes of it.
GalleryContentsC ReadGdfElement(const platform::XmlNodeC& gallery, GdfType mode,
                                bool withPictureData = false);
// Reads a gallery's own description file (kGallery); false when it cannot be loaded or holds no
// gallery element.
bool ReadDescriptionFile(const std::string& path, GalleryContentsC* contents);

// The whole description document of the value in the mode: the XML and style sheet
// declarations, then the gallery element with the description, the downloads and their files.
void WriteGdfDocument(const GalleryContentsC& contents, GdfType mode, engine::TextBufferC* buffer);
// One download element in the mode (in kFileList only its files).
void WriteDownloadElement(const DownloadEntryC& download, GdfType mode,
                          engine::TextBufferC* buffer);

}  // namespace galleries
