// A file open for writing, in binary or in text mode.
#pragma once

#include <cstddef>
#include <memory>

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

    // Closes the file; false when it was closed already or the system reported an error.
    bool Close();

private:
    bool WriteAll(const char* data, size_t size);

    int fd_;
    bool binary_;
};
