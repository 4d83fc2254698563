// The HTML that the picture view puts into the two frames of its view page: the picture page of
// the lower frame and the information pane of the upper frame. Every text that comes from a
// file or from the web is escaped, and file paths become percent-encoded "file://" addresses,
// so that names holding "<", "&", "#", "%" or "?" show as they are and lead to the right file.
#pragma once

#include <string>

namespace galleries {

class GalleryFileC;

// The "file://" address of an absolute path: every byte but ASCII letters, digits, "-", ".",
// "_", "~" and "/" is written as "%" and two upper-case hexadecimal digits.
std::string MakeViewFileAddress(const std::string& path);

// Builds the picture page for one view.
class ViewPageBuilderC {
public:
    // `dataFolder` holds the view pages and the placeholder picture; `copyFolder` the copies of
    // the files that the view shows, under their plain file names.
    ViewPageBuilderC(std::string dataFolder, std::string copyFolder);
    virtual ~ViewPageBuilderC() = default;

    // A table that fills the frame with the picture centred and the file name below it. The
    // picture is the file's copy; a file that is no picture shows the placeholder inside a link
    // to "Play", relative to the data folder.
    std::string BuildPictureHtml(const GalleryFileC& file) const;

private:
    std::string dataFolder_;
    std::string copyFolder_;
};

// The information pane: three rows of a label and a value each for the start page, referrer
// and address of the file's download, and for its name, size and download date. Long texts are
// shortened in the middle; links open in the whole window and are made only of "http:",
// "https:" and "file:" addresses, any other value is shown as text.
std::string BuildInfoHtml(GalleryFileC& file);

}  // namespace galleries
