// A set of file extensions with the picture kinds that they imply.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileTypeFilterC {
public:
    // Adds the extension (without the dot). The lower-case picture extensions add their
    // picture kind (`ContentClass`: 2 JPEG, 3 GIF, 4 PNG, 5 BMP); "jpg" and "jpeg" add each
    // other. Any other text, upper-case picture extensions included, is added without a kind.
    void AddExtension(const std::string& ext);
    // Clears the filter, then adds each entry before the first empty one.
    void SetTypes(const std::vector<std::string>& list);
    // Clears the filter, then adds the pieces between single blanks: two blanks in a row add
    // an empty extension, a blank at the end adds nothing.
    void SetFromString(std::string_view text);
    void Clear();

    // True when some extension equals `ext` ignoring the case of ASCII letters; false for none.
    bool ContainsExtension(const char* ext) const;
    bool ContainsKind(int32_t kind) const { return pictureKinds_.count(kind) != 0; }
    // The extensions in set order, separated by one blank.
    std::string Join() const;

    // The same extensions (case matters); picture kinds are not compared.
    bool operator==(const FileTypeFilterC& other) const { return extensions_ == other.extensions_; }

private:
    std::set<std::string> extensions_;
    std::set<int32_t> pictureKinds_;
};

}  // namespace engine
