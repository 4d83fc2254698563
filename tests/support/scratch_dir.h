// A fresh folder for one test, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class ScratchDirC {
public:
    ScratchDirC();
    ~ScratchDirC();
    ScratchDirC(const ScratchDirC&) = delete;
    ScratchDirC& operator=(const ScratchDirC&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a name inside the folder, as text.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes a file inside the folder (creating its parent folders) and gives its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file, or an empty text when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace test_support
