// The element interface shared by the readers and writers of gallery description files.
#pragma once

#include <cstdint>

#include "engine/crawl/crawl_types.h"
#include "platform/xml/xml_node.h"

class TextBufferC;

// The writer's mode and the value of the `type` attribute of a description file.
enum class GdfType : int32_t {
    kGallery = 0,   // "gallery": a gallery's own description file
    kDownload = 1,  // "download": the downloads with their options, no files
    kFileList = 2,  // "filelist": the files of all downloads, no options
};

// The `type` text of a mode.
const char* GetGdfTypeText(GdfType mode);

// The text of a file's `type` element for a picture class; none for the other classes.
const char* GetPictureMimeType(ContentClass contentClass);

// One object of a description file: reads itself from its element and appends its lines, in
// the bytes of the file (ISO-8859-1, line feeds).
// Objects are not deleted through this interface.
class GdfElementI {
public:
    virtual bool ReadGdf(GdfType mode, const platform::XmlNodeC& node) = 0;
    virtual bool WriteGdf(GdfType mode, TextBufferC* buffer) const = 0;

protected:
    ~GdfElementI() = default;
};
