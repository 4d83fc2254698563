// The body of one HTTP response: the first bytes in memory, the rest in a temporary file.
//
// Small bodies never touch the disk; a body that grows past the memory limit moves into a
// temporary file ("tmp%05d.%d.zeq", in the process's folder of temporary files, which the next
// process sweeps when this one was killed: SweepLeftoverTempFiles) and keeps its first 1024
// bytes for type detection. The buffer saves itself to its final place by moving that file
// (through the broker program when one is asked for). It is reference-counted: the request that
// fills it and the download item that keeps it may both hold it; the last Release deletes it,
// and with it an unsaved file.
//
// The buffer is filled by one thread and read by another only after the filling has ended;
// only the reference count may be changed by both.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/util/output_file.h"

namespace engine {

class DownloadBufferC {
public:
    // The most bytes kept in memory, whatever limit is asked for, and the size of the head.
    static constexpr size_t kMaxMemoryLimit = 1024;
    // The bytes that the buffers of the process write to their files between two looks at the
    // free space of the temporary folder's disk.
    static constexpr int64_t kDiskCheckBytes = int64_t{1} << 20;
    // An empty buffer holding one reference; `memoryLimit` is capped at kMaxMemoryLimit.
    explicit DownloadBufferC(size_t memoryLimit);
    DownloadBufferC(const DownloadBufferC&) = delete;
    DownloadBufferC& operator=(const DownloadBufferC&) = delete;

    void AddRef() { ++refCount_; }
    // Drops one reference; the last one deletes the buffer.
    void Release();

    // Adds bytes at the end. False once saved, and when they cannot be kept: a write to the
    // temporary file that does not take every byte, or a disk that has run low (HasRoomOnDisk,
    // looked at every kDiskCheckBytes; the buffer then takes no more), or no temporary file when
    // the data outgrows memory (the data then stays in memory).
    bool Append(const void* bytes, size_t count);

    // Reads the whole body into memory (from its file when it lies in one) and copies it to
    // `destination` when given. The size, or -1 when there is no data or `room` is too small.
    int64_t ReadAll(void* destination, size_t room);

    // The MIME type found in the first bytes (SniffMimeTypeOfData); empty when there are none.
    std::string SniffMimeType() const;
    // The first bytes of the body, up to kMaxMemoryLimit of them; valid until the buffer
    // changes.
    std::string_view GetHead() const;

    // The path of a closed file that holds the body: the saved file once saved; otherwise the
    // temporary file, made first when the body is still in memory. Empty when there is no data
    // or the file cannot be made.
    std::string GetFilePath();

    // Moves the body to `path`, making its folder first; a body still in memory goes into a
    // temporary file and takes the same road. With a broker policy id in protected mode the
    // broker program makes the folder and moves the file. Nothing at `path` is replaced, and a
    // failed save leaves nothing there. False when the body was saved already or holds nothing.
    bool SaveAs(const std::string& path, const char* brokerPolicyId);

    int64_t GetSize() const { return size_; }
    // Why the body could not be kept on disk (an errno value: ENOSPC for a full disk, or a cause
    // of a refusal for the disk's reserve, disk_space.h); 0 while every write worked.
    int GetWriteError() const { return writeError_; }

private:
    ~DownloadBufferC();

    bool InFile() const { return !tempPath_.empty(); }
    // Appends to the temporary file, opening it again when it was closed.
    bool AppendToFile(const void* bytes, size_t count);
    // Copies bytes to the end of the data held in memory.
    void KeepInMemory(const void* bytes, size_t count);
    // Writes the data (all of it, held in memory or not yet kept) into a new temporary file,
    // which stays open, keeps its head and frees the memory. On failure no file is left and
    // the memory is kept.
    bool SpillToNewFile(const char* data, size_t size);
    void DiscardTempFile();
    // Whether `count` more bytes leave the temporary folder's disk its reserve, looked at once
    // every kDiskCheckBytes that the process's buffers write; false, with the cause kept, when
    // they do not.
    bool HasRoomLeft(size_t count);

    std::atomic<int32_t> refCount_{1};
    std::string tempPath_;   // the file that holds the data; empty while in memory or once saved
    std::string savedPath_;  // where SaveAs put the data
    std::unique_ptr<char[]> block_;
    int64_t size_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<OutputFileC> file_;  // the temporary file while it is written
    const size_t memoryLimit_;
    char head_[kMaxMemoryLimit] = {};
    size_t headLength_ = 0;
    bool writeFailed_ = false;  // the file lacks bytes: the body is lost
    int writeError_ = 0;        // the cause of the last failed write to the temporary file
};

}  // namespace engine
