// The connection settings of the product key, which the Download Manager's Options tab writes
// as decimal texts: "BufferSize", "ConnectionsTotal", "ConnectionsPerServer" and
// "ReceiveTimeout" (seconds).
#pragma once

#include <cstdint>

namespace engine {
class CrawlOptionsC;
}  // namespace engine

namespace manager {

// The setting as a positive number (leading blanks skipped, digits read up to the first other
// character, too large a number read as the largest); 0 when the product key is not known yet,
// or the value is missing, not a number or not positive.
int64_t ReadConnectionSetting(const char* name);

// Overwrites the four connection settings of `options` when the product key is known; a setting
// that reads as 0 gives its default (1000 items, 8 and 2 connections, 10000 ms).
void ReadConnectionSettings(engine::CrawlOptionsC* options);

}  // namespace manager
