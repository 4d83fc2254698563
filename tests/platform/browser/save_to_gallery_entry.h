// The browser's context-menu entry "Save To Gallery" in the user's registry, as the host's
// registration writes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/browser/context_menu_extension.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"

namespace browser_test {

// Writes the entry with its page at `address`, offered on pictures and on links.
inline void WriteSaveToGalleryEntry(const std::string& address) {
    platform::ScopedKeyC key;
    ASSERT_EQ(
        platform::RegCreateKey(platform::HKEY_CURRENT_USER,
                               std::string(platform::kMenuExtKey) + "\\Save To Gallery", key.Out()),
        platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegSetValue(
                  key.Get(), "", platform::REG_SZ,
                  std::span(reinterpret_cast<const uint8_t*>(address.c_str()), address.size() + 1)),
              platform::ERROR_SUCCESS);
    const uint8_t contexts = platform::kMenuExtImages | platform::kMenuExtAnchor;
    ASSERT_EQ(
        platform::RegSetValue(key.Get(), "Contexts", platform::REG_BINARY, std::span(&contexts, 1)),
        platform::ERROR_SUCCESS);
}

}  // namespace browser_test
