// Follows the downloads of the process to their end, with their progress on the standard output
// (progress_printer.h), then prints the gallery's folder and its description file.
#pragma once

#include <cstdint>

class DownloadWatchC;

// False, with the reason on the standard error, when downloaded files could not be stored, a
// download was stopped or no file was stored.
bool FollowDownloads(DownloadWatchC& watch, uint32_t pollMs);
