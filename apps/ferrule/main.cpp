// ferrule: the broker program. Carries out one file operation per run and tells the outcome by
// its exit code:
//   ferrule -mkdir FOLDER            create a folder and its missing parents
//   ferrule -recycle PATH            move a file or folder to the Recycle Bin
//   ferrule -delete FILE             delete a file
//   ferrule -remove FOLDER           remove an empty folder
//   ferrule -copy SOURCE TARGET      copy a file, replacing the target
//   ferrule -move SOURCE TARGET      move a file or folder; an existing target is refused
//   ferrule -replace SOURCE TARGET   move a file over the target, replacing it
// Every path is a separate argument and must be absolute. Exit code 0: done; 1: the operation
// failed; 2: the command line was refused.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"
#include "platform/shell/trash.h"

namespace apps {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;

using PathsC = std::vector<std::string>;

struct CommandC {
    const char* word;
    size_t pathCount;
    bool (*run)(const PathsC& paths);
};

const CommandC kCommands[] = {
    {"-mkdir", 1, [](const PathsC& p) { return platform::CreateFolderTree(p[0]); }},
    {"-recycle", 1, [](const PathsC& p) { return platform::MoveToTrash(p[0]); }},
    {"-delete", 1, [](const PathsC& p) { return platform::DeleteFile(p[0]); }},
    {"-remove", 1, [](const PathsC& p) { return platform::RemoveFolder(p[0]); }},
    {"-copy", 2, [](const PathsC& p) { return platform::CopyFile(p[0], p[1], true); }},
    {"-move", 2, [](const PathsC& p) { return platform::MoveFile(p[0], p[1]); }},
    {"-replace", 2, [](const PathsC& p) { return platform::ReplaceFile(p[0], p[1]); }},
};

int Refuse(const char* reason) {
    std::fprintf(stderr, "ferrule: %s\n", reason);
    return kRefused;
}

}  // namespace

}  // namespace apps

using apps::CommandC;
using apps::kCommands;
using apps::kDone;
using apps::kFailed;
using apps::PathsC;
using apps::Refuse;

int main(int argc, char** argv) {
    if (argc < 2) {
        return Refuse("no command");
    }
    const CommandC* command = nullptr;
    for (const CommandC& candidate : kCommands) {
        if (std::strcmp(argv[1], candidate.word) == 0) {
            command = &candidate;
        }
    }
    if (command == nullptr) {
        return Refuse("unknown command");
    }
    const PathsC paths(argv + 2, argv + argc);
    if (paths.size() != command->pathCount) {
        return Refuse("wrong number of paths");
    }
    for (const std::string& path : paths) {
        if (path.empty() || path[0] != '/') {
            return Refuse("paths must be absolute");
        }
    }
    if (!command->run(paths)) {
        std::fprintf(stderr, "ferrule: %s: %s\n", command->word,
                     std::strerror(platform::GetLastShellError()));
        return kFailed;
    }
    return kDone;
}
