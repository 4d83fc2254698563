#include "platform/html/html_charset.h"

#include <libxml/encoding.h>

#include <cctype>

#include "platform/base/utf8.h"
#include "platform/html/html_names.h"

namespace platform {
namespace {

// How far into a page the browser looks for a declared character set.
constexpr size_t kPrescanLength = 1024;

bool IsValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t length = GetUtf8SequenceLength(bytes, pos);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

// The charset named by the first meta element of the prescan that names one, lower case;
// empty when there is none.
std::string FindDeclaredCharset(std::string_view bytes) {
    std::string head = ToLowerAscii(bytes.substr(0, kPrescanLength));
    size_t meta = 0;
    while ((meta = head.find("<meta", meta)) != std::string::npos) {
        size_t tagEnd = head.find('>', meta);
        std::string_view tag = std::string_view(head).substr(
            meta, tagEnd == std::string::npos ? std::string::npos : tagEnd - meta);
        meta += 5;
        size_t at = tag.find("charset");
        if (at == std::string_view::npos) {
            continue;
        }
        at += 7;
        while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) {
            ++at;
        }
        if (at >= tag.size() || tag[at] != '=') {
            continue;
        }
        ++at;
        while (at < tag.size() && (std::isspace(static_cast<unsigned char>(tag[at])) ||
                                   tag[at] == '"' || tag[at] == '\'')) {
            ++at;
        }
        size_t end = at;
        while (end < tag.size() &&
               (std::isalnum(static_cast<unsigned char>(tag[end])) || tag[end] == '-' ||
                tag[end] == '_' || tag[end] == '.' || tag[end] == ':')) {
            ++end;
        }
        if (end > at) {
            return std::string(tag.substr(at, end - at));
        }
    }
    return {};
}

bool IsLatin1Name(const std::string& name) {
    return name == "iso-8859-1" || name == "latin1" || name == "latin-1" || name == "l1" ||
           name == "iso8859-1" || name == "iso_8859-1" || name == "us-ascii" || name == "ascii" ||
           name == "cp1252";
}

// The labels of Shift_JIS in the encoding standard that browsers follow. They all mean what the
// system calls windows-31j, which keeps the tilde and the backslash as they are; the system's own
// Shift_JIS table turns them into an overline and a yen sign, which breaks addresses.
bool IsShiftJisName(const std::string& name) {
    return name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "x-sjis" ||
           name == "csshiftjis" || name == "ms932" || name == "ms_kanji" || name == "windows-31j";
}

}  // namespace

std::string DecideHtmlCharset(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return "UTF-8";
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return "UTF-16LE";
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return "UTF-16BE";
    }
    std::string declared = FindDeclaredCharset(bytes);
    if (IsLatin1Name(declared)) {
        return "windows-1252";
    }
    if (IsShiftJisName(declared)) {
        declared = "windows-31j";
    }
    if (!declared.empty() && declared != "utf-8" && declared != "utf8") {
        if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(declared.c_str())) {
            xmlCharEncCloseFunc(handler);
            return declared;
        }
    }
    return IsValidUtf8(bytes) ? "UTF-8" : "windows-1252";
}

}  // namespace platform
