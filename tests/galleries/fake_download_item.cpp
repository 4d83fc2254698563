/*
 * The constructor writes the body to a scratch file. SaveAs moves that file to the target with a
 * hard link followed by an unlink, and reports the outcome through the thread's shell error. After
 * a move the item holds no data file.
 */
#include "tests/galleries/fake_download_item.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/shell/last_error.h"

namespace gallery_test {

FakeDownloadItemC::FakeDownloadItemC(std::string address, const std::string& bodyFile,
                                     const std::string& body)
    : url(std::move(address)), dataFile_(bodyFile) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the item is used.
    std::ofstream(bodyFile, std::ios::binary) << body;
}

bool FakeDownloadItemC::SaveAs(const std::string& path) {
    // A set saveError fails the save before anything on disk is touched.
    if (saveError != 0) {
        platform::SetLastShellError(saveError);
        return false;
    }
    std::error_code error;
    // The error_code overload keeps a failure here from throwing; a folder that cannot be made
    // shows up as link failing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // link() fails on an existing target, as the system's moves do.
    if (dataFile_.empty() || link(dataFile_.c_str(), path.c_str()) != 0) {
        // An empty dataFile_ means the body was already moved, so a second SaveAs fails with
        // ENOENT.
        platform::SetLastShellError(dataFile_.empty() ? ENOENT : errno);
        return false;
    }
    platform::SetLastShellError(0);
    unlink(dataFile_.c_str());
    // Clearing the path makes GetDataFile return empty after the move.
    dataFile_.clear();
    if (afterSave) {
        afterSave();
    }
    return true;
}

}  // namespace gallery_test
