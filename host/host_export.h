// Marks what the host library exports. The library is built with hidden visibility, so that
// only the command interface, the class factory and the registration entry points are seen by
// the programs and plug-ins that load it.
#pragma once

#define FM_HOST_API __attribute__((visibility("default")))
