// Moving lists and numbers between the crawl options and the controls of the plug-in's dialogs,
// and filling the combo boxes that offer galleries and option presets.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace galleries {
class GalleryStoreI;
}  // namespace galleries
namespace engine {
class StringListC;
}  // namespace engine

namespace controller {

class OptionPresetSetC;

// Empties the list box, then adds the pieces of the text between single blanks in order: two
// blanks in a row add an empty entry; an empty rest at the end adds nothing.
void FillListFromText(const std::string& text, platform::WindowHandle listBox);
// The entries joined with "," (no blank) become the edit's text.
void ShowPatternList(const engine::StringListC& list, platform::WindowHandle edit);
// Empties the list, then appends the pieces of the edit's text between commas in order, blanks
// kept: every piece before a comma even when empty, the piece after the last comma only when it
// is not empty.
void ReadPatternList(platform::WindowHandle edit, engine::StringListC* list);
// The number in decimal, or an empty text for 0.
void SetEditNumber(int32_t number, platform::WindowHandle edit);
// The leading decimal digits of the edit's text; 0 when there are none.
int32_t ReadEditNumber(platform::WindowHandle edit);
// Adds the name of every gallery of the store (none: nothing).
void FillGalleryCombo(galleries::GalleryStoreI* store, platform::WindowHandle combo);
// Empties the combo box, then adds the name of every preset in list order.
void FillPresetCombo(const OptionPresetSetC& presets, platform::WindowHandle combo);

}  // namespace controller
