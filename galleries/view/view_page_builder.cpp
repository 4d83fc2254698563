/*
 * Produces the HTML of the picture view's two frames from one gallery file. BuildPictureHtml
 * points the image at the file's copy under the copy folder, or at the placeholder in the data
 * folder when the file is no picture, and puts the file name beneath it. BuildInfoHtml strips any
 * login from the file's start page, referrer and address and lays them out beside its name, size
 * and date. Each value passes through EscapeHtml, and each link goes through AppendLinkCell, which
 * shows plain text instead when the target has no allowed scheme.
 */
#include "galleries/view/view_page_builder.h"

#include <strings.h>

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/util/address.h"
#include "engine/util/text_buffer.h"
#include "galleries/model/download_record.h"
#include "galleries/model/gallery_file.h"
#include "galleries/view/view_pages.h"
#include "platform/base/percent_encoding.h"
#include "platform/base/utf8.h"
#include "platform/html/html_escape.h"

using engine::MakeRefererAddress;
using engine::TextBufferC;

namespace galleries {

namespace {

using platform::EscapeHtml;

// Compared case-sensitively in BuildInfoHtml, so an address whose scheme is in upper case keeps
// its escaped form on display.
constexpr std::string_view kFileScheme = "file://";
constexpr char kEllipsis[] = " [...] ";
// Addresses longer than this keep half of it at each end.
constexpr size_t kAddressDisplayLength = 120;
// A file name longer than this keeps 12 characters at each end.
constexpr size_t kNameDisplayLength = 24;

constexpr char kLinkCell[] = "<td><font face=\"MS Sans Serif\" size=1> ";
constexpr char kNameLinkCell[] = "<td width=150><font face=\"MS Sans Serif\" size=1> ";

// The size test comes first, so strncasecmp never reads past the end of `text`, whose view need
// not end in a zero byte.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Only addresses of these schemes may become links: anything else (a script address among
// them) is shown as text.
bool IsLinkAddress(std::string_view address) {
    return StartsWithNoCase(address, "http:") || StartsWithNoCase(address, "https:") ||
           StartsWithNoCase(address, "file:");
}

// The text cut in the middle when it has more than `limit` characters: its first and last
// limit/2 characters around " [...] ". Characters are counted as UTF-8 sequences, so that no
// character is cut in two.
std::string ShortenForDisplay(const std::string& text, size_t limit) {
    // The byte offsets of the characters' lead bytes, so starts.size() is the character count.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!platform::IsUtf8TrailByte(text[i])) {
            starts.push_back(i);
        }
    }
    if (starts.size() <= limit) {
        return text;
    }
    const size_t half = limit / 2;
    // For limit 24 and a 30-character ASCII text, half is 12: the head ends at starts[12] = 12 and
    // the tail begins at starts[18] = 18, leaving 12 characters on each side of the ellipsis. Both
    // cuts fall on lead bytes.
    return text.substr(0, starts[half]) + kEllipsis + text.substr(starts[starts.size() - half]);
}

// A cell that links to `target` with `text`, or shows the text alone when the target is no
// address that may be linked.
void AppendLinkCell(TextBufferC& buffer, const char* cellStart, const std::string& target,
                    const std::string& text) {
    if (IsLinkAddress(target)) {
        // The texts go in as %s arguments, so a "%" in an address or name is never read as a
        // format directive.
        buffer.AppendFormat("%s<a href=\"%s\" target=\"_top\">%s</a></font></td>\n", cellStart,
                            EscapeHtml(target).c_str(), EscapeHtml(text).c_str());
    } else {
        buffer.AppendFormat("%s%s</font></td>\n", cellStart, EscapeHtml(text).c_str());
    }
}

void AppendValueCell(TextBufferC& buffer, const std::string& value) {
    buffer.AppendFormat("<td width=150><font face=\"MS Sans Serif\" size=1>%s</font></td>\n",
                        EscapeHtml(value).c_str());
}

}  // namespace

std::string MakeViewFileAddress(const std::string& path) {
    return platform::MakeFileAddress(path);
}

ViewPageBuilderC::ViewPageBuilderC(std::string dataFolder, std::string copyFolder)
    : dataFolder_(std::move(dataFolder)), copyFolder_(std::move(copyFolder)) {}

std::string ViewPageBuilderC::BuildPictureHtml(const GalleryFileC& file) const {
    const bool picture = file.IsPicture();
    const std::string name = file.GetFileName();
    // The copy is found by its plain name under the copy folder, and MakeViewFileAddress
    // percent-encodes the joined path.
    const std::string source = picture ? MakeViewFileAddress(copyFolder_ + "/" + name)
                                       : MakeViewFileAddress(dataFolder_ + "/" + kRunPictureName);
    TextBufferC buffer;
    // "%%" is needed because AppendFormat takes a printf-style format; it writes "100%".
    buffer.AppendFormat(
        "<table cellspacing=0 border=0 cellpadding=4 width=\"100%%\" height=\"100%%\">\n");
    buffer.AppendFormat("<tr>\n");
    buffer.AppendFormat("<td valign=\"center\" align=\"center\"><p>");
    if (!picture) {
        // Only the placeholder of a non-picture is wrapped in the link, so pictures get no anchor.
        buffer.AppendFormat("<a href=Play>");
    }
    buffer.AppendFormat("<img border=0 name=\"PICTURE\" src=\"%s\">", EscapeHtml(source).c_str());
    if (!picture) {
        buffer.AppendFormat("</a>");
    }
    buffer.AppendFormat(
        "<br><font face=\"MS Sans Serif\" size=1 color=\"#FFFFFF\"><div id=\"LABEL\">");
    buffer.AppendFormat("%s", EscapeHtml(name).c_str());
    buffer.AppendFormat("</div></font>");
    buffer.AppendFormat("</p></td>\n");
    buffer.AppendFormat("</tr>\n");
    buffer.AppendFormat("</table>\n");
    return buffer.GetText();
}

std::string BuildInfoHtml(GalleryFileC& file) {
    const DownloadRecordC* record = file.GetDownloadRecord();
    // With no record, or a record without a start page, `start` stays empty; an empty target is no
    // link address, so that cell shows empty text.
    const char* startPage = record != nullptr ? record->GetStartPage() : nullptr;
    // Addresses are shown and linked without any login that a description file may hold.
    const std::string start = startPage != nullptr ? MakeRefererAddress(startPage) : "";
    const std::string referer = MakeRefererAddress(file.GetReferer());
    const std::string address = MakeRefererAddress(file.GetAddress());
    // A local address is shown as the path it names, not as its escaped form.
    const std::string shownAddress =
        address.starts_with(kFileScheme)
            ? platform::PercentDecode(std::string_view(address).substr(kFileScheme.size()))
            : address;
    const std::string path = file.GetPath();
    // A file without a path gets an empty target, so its name is shown without a link.
    const std::string pathAddress = path.empty() ? std::string() : MakeViewFileAddress(path);

    TextBufferC buffer;
    buffer.AppendFormat("<table border=0 cellpadding=0 cellspacing=0 width=\"100%%\">\n");
    buffer.AppendFormat("<tr>\n");
    buffer.AppendFormat(
        "<td width=60><font face=\"MS Sans Serif\" size=1>Start page:</font></td>\n");
    // Each row pairs an address on the left with a detail of the file on the right.
    AppendLinkCell(buffer, kLinkCell, start, ShortenForDisplay(start, kAddressDisplayLength));
    buffer.AppendFormat(
        "<td width=70><font face=\"MS Sans Serif\" size=1>File name:</font></td>\n");
    AppendLinkCell(buffer, kNameLinkCell, pathAddress,
                   ShortenForDisplay(file.GetFileName(), kNameDisplayLength));
    buffer.AppendFormat("</tr><tr>\n");
    buffer.AppendFormat("<td width=60><font face=\"MS Sans Serif\" size=1>Referrer:</font></td>\n");
    AppendLinkCell(buffer, kLinkCell, referer, ShortenForDisplay(referer, kAddressDisplayLength));
    buffer.AppendFormat(
        "<td width=70><font face=\"MS Sans Serif\" size=1>File size:</font></td>\n");
    AppendValueCell(buffer, file.GetSizeText());
    buffer.AppendFormat("</tr><tr>\n");
    buffer.AppendFormat("<td width=60><font face=\"MS Sans Serif\" size=1>Address:</font></td>\n");
    AppendLinkCell(buffer, kLinkCell, address,
                   ShortenForDisplay(shownAddress, kAddressDisplayLength));
    buffer.AppendFormat(
        "<td width=70><font face=\"MS Sans Serif\" size=1>Downloaded:</font></td>\n");
    AppendValueCell(buffer, file.GetDateText());
    buffer.AppendFormat("</tr>\n");
    buffer.AppendFormat("</table>\n");
    return buffer.GetText();
}

}  // namespace galleries
