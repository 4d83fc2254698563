#include "setup/inner/run_embedded_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/base/fd_io.h"
#include "platform/base/messages.h"
#include "platform/base/resources.h"
#include "platform/base/temp_path.h"
#include "platform/base/wait.h"
#include "platform/shell/process.h"

namespace setup {

namespace {

// A folder of this run's own in the temporary folder, removed with its one file at the end.
class PrivateFolderC {
public:
    PrivateFolderC() {
        std::string pattern = platform::GetTempPath() + "/fetchmere-setup-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~PrivateFolderC() {
        if (!file_.empty()) {
            unlink(file_.c_str());
        }
        if (!path_.empty()) {
            rmdir(path_.c_str());
        }
    }
    PrivateFolderC(const PrivateFolderC&) = delete;
    PrivateFolderC& operator=(const PrivateFolderC&) = delete;

    bool Made() const { return !path_.empty(); }

    // Creates the file `name` in the folder with the bytes; its path, or empty when it could not
    // be written whole (nothing of it is left then).
    std::string WriteProgram(const std::string& name, std::string_view bytes) {
        const std::string path = path_ + "/" + name;
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        if (fd < 0) {
            return "";
        }
        file_ = path;
        const bool whole = !bytes.empty() && platform::WriteAll(fd, bytes.data(), bytes.size());
        if (close(fd) != 0 || !whole) {
            return "";
        }
        return path;
    }

private:
    std::string path_;
    std::string file_;
};

// Waits for the program's end while dispatching the thread's messages.
void WaitHandlingMessages(platform::ProcessC& process) {
    for (;;) {
        while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
        }
        const int woken = platform::MsgWaitForObjects({&process}, platform::kInfinite);
        if (woken != 1) {
            return;
        }
    }
}

}  // namespace

std::optional<int> RunEmbeddedProgram(const std::string& name, platform::ModuleHandle module,
                                      uint32_t id, const std::vector<std::string>& arguments) {
    const auto bytes = platform::FindResource(module, kProgramResourceType, id);
    if (!bytes) {
        return std::nullopt;
    }
    PrivateFolderC folder;
    if (!folder.Made()) {
        return std::nullopt;
    }
    const std::string path = folder.WriteProgram(name, *bytes);
    if (path.empty()) {
        return std::nullopt;
    }
    while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
    }
    std::unique_ptr<platform::ProcessC> process = platform::ProcessC::Start(path, arguments);
    if (!process) {
        return std::nullopt;
    }
    WaitHandlingMessages(*process);
    int code = 0;
    if (process->GetExitCode(&code)) {
        return code;
    }
    const int signal = process->GetTerminatingSignal();
    return signal != 0 ? std::optional<int>(kSignalExitBase + signal) : std::nullopt;
}

}  // namespace setup
