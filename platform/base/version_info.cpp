/*
 * Reads a version resource as Name=Value lines, accepting LF or CRLF endings and skipping blank
 * lines. ParseVersion requires FileVersion and ProductVersion to be exactly four dotted decimal
 * parts of at most 65535. Results collect in a local VersionInfoC that replaces *info only when
 * both versions were read, so any failure leaves *info unchanged.
 */
#include "platform/base/version_info.h"

#include <charconv>

#include "platform/base/resources.h"

namespace platform {

namespace {

constexpr uint32_t kVersionResourceId = 1;

bool ParseVersion(std::string_view text, std::array<uint16_t, 4>* parts) {
    for (size_t at = 0; at < parts->size(); ++at) {
        // The first three parts end at the next dot and the last takes the rest, so "1.2.3.4.5"
        // fails on the digits "4.5".
        const size_t dot = at + 1 < parts->size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return false;
        }
        const std::string_view digits = text.substr(0, dot);
        uint32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars takes no sign or leading space, and the end check rejects trailing
        // characters, so "1.2.x.4" fails at "x".
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            value > 0xFFFF) {
            return false;
        }
        (*parts)[at] = static_cast<uint16_t>(value);
        // For the last part the dot equals the size, so the whole rest is dropped.
        text.remove_prefix(dot == text.size() ? dot : dot + 1);
    }
    return true;
}

}  // namespace

bool ParseVersionInfo(std::string_view text, VersionInfoC* info) {
    VersionInfoC read;
    bool file = false;
    bool product = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        const size_t equals = line.find('=');
        // A line without "=" or with an empty name fails the whole resource.
        if (equals == std::string_view::npos || equals == 0) {
            return false;
        }
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (name == "FileVersion") {
            file = ParseVersion(value, &read.fileVersion);
            if (!file) {
                return false;
            }
        } else if (name == "ProductVersion") {
            product = ParseVersion(value, &read.productVersion);
            if (!product) {
                return false;
            }
        }
        // A repeated name keeps its last value; the two version lines are stored here as texts
        // too.
        read.texts[std::string(name)] = std::string(value);
    }
    if (!file || !product) {
        return false;
    }
    *info = std::move(read);
    return true;
}

bool GetModuleVersionInfo(ModuleHandle module, VersionInfoC* info) {
    const std::optional<std::string_view> text =
        FindResource(module, "VERSION", kVersionResourceId);
    return text && ParseVersionInfo(*text, info);
}

bool GetFileVersionInfo(const std::string& path, VersionInfoC* info) {
    const ModuleHandle module = LoadLibrary(path);
    if (module == nullptr) {
        return false;
    }
    const bool read = GetModuleVersionInfo(module, info);
    // The texts were copied into owned strings before this point, so freeing the module does not
    // affect *info.
    FreeLibrary(module);
    return read;
}

}  // namespace platform
