// A file open for writing, in binary or in text mode.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

// Owns an open file descriptor and closes it when it goes. In text mode every line feed that is
// written is stored as a carriage return and a line feed, as the system's text files are.
class OutputFileC {
public:
    // Takes ownership of `fd`, a descriptor open for writing.
    OutputFileC(int fd, bool binary);
    ~OutputFileC();
    OutputFileC(const OutputFileC&) = delete;
    OutputFileC& operator=(const OutputFileC&) = delete;

    // Opens `path` for writing, creating it (mode 0666 less the umask) or emptying it; none when
    // it cannot be opened.
    static std::unique_ptr<OutputFileC> Create(const char* path, bool binary);

    // Writes all `size` bytes of `data`; false when the system refused some of them (or the file
    // is closed already).
    bool Write(const void* data, size_t size);

    // Has the system put what was written on the disk; false when it could not (or the file is
    // closed already).
    bool Sync();

    // Closes the file; false when it was closed already or the system reported an error.
    bool Close();

private:
    bool WriteAll(const char* data, size_t size);

    int fd_;
    bool binary_;
};

// Creates a new file beside `path` (in its folder, named after it, the calling thread and a
// serial number, ending in ".part"), exclusively, so that an existing entry is never opened, with
// mode 0666 less the umask, and opens it for writing in binary or text mode. Gives its name in
// `name`; none when no such file could be made.
std::unique_ptr<OutputFileC> CreateFileBeside(const std::string& path, bool binary,
                                              std::string* name);

}  // namespace engine
