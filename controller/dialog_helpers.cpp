/*
 * Converts between plain texts and dialog controls. Blank-separated lists fill list boxes,
 * comma-separated pattern lists go into edits and come back out, and numbers go into edits with 0
 * shown as empty. The file also fills the combo boxes that offer galleries and option presets.
 * ShowPatternList and ReadPatternList round-trip a list, except that an empty last entry is lost.
 */
#include "controller/dialog_helpers.h"

#include <charconv>

#include "controller/option_preset.h"
#include "controller/option_preset_set.h"
#include "engine/util/string_list.h"
#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"

using engine::StringListC;
using galleries::GalleryC;
using galleries::GalleryStoreI;

namespace controller {

void FillListFromText(const std::string& text, platform::WindowHandle listBox) {
    platform::ListBoxC list(listBox);
    list.ResetContent();
    size_t start = 0;
    // "jpg  gif " gives "jpg", "" and "gif"; the trailing blank leaves start equal to the size, so
    // the loop ends without another entry.
    while (start < text.size()) {
        const size_t blank = text.find(' ', start);
        if (blank == std::string::npos) {
            list.AddString(text.substr(start));
            break;
        }
        list.AddString(text.substr(start, blank - start));
        start = blank + 1;
    }
}

void ShowPatternList(const StringListC& list, platform::WindowHandle edit) {
    std::string text;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += list.GetAt(i);
    }
    platform::SetWindowText(edit, text);
}

void ReadPatternList(platform::WindowHandle edit, StringListC* list) {
    list->Clear();
    const std::string text = platform::GetWindowText(edit);
    size_t start = 0;
    // "a,,b," gives "a", "" and "b"; after the last comma start equals the size, so nothing more
    // is appended.
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        list->Append(std::string_view(text).substr(start, comma - start));
        start = comma + 1;
    }
    if (start < text.size()) {
        list->Append(std::string_view(text).substr(start));
    }
}

void SetEditNumber(int32_t number, platform::WindowHandle edit) {
    // Zero is shown as an empty edit, which ReadEditNumber reads back as 0.
    platform::SetWindowText(edit, number == 0 ? std::string() : std::to_string(number));
}

int32_t ReadEditNumber(platform::WindowHandle edit) {
    const std::string text = platform::GetWindowText(edit);
    int32_t value = 0;
    // from_chars accepts an optional minus and the digits that follow, stopping at the first other
    // character: "12kb" gives 12, while an empty text, a leading blank, a "+" or a number beyond
    // int32 gives 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return 0;
    }
    return value;
}

void FillGalleryCombo(GalleryStoreI* store, platform::WindowHandle combo) {
    if (store == nullptr) {
        return;
    }
    platform::ComboBoxC box(combo);
    // Unlike FillPresetCombo, nothing is cleared first. Each name is copied under the gallery's
    // own lock, which is released before the combo box, reached through the context pointer, is
    // touched.
    store->ForEach(
        [](GalleryC* gallery, void* context) {
            std::string name;
            {
                platform::ReentrantLockC lock(gallery->GetMutex());
                name = gallery->GetDescription().name;
            }
            static_cast<platform::ComboBoxC*>(context)->AddString(name);
            return true;
        },
        &box);
}

void FillPresetCombo(const OptionPresetSetC& presets, platform::WindowHandle combo) {
    platform::ComboBoxC box(combo);
    // The combo box is emptied first, so refilling it after a rescan shows only the current
    // presets.
    box.ResetContent();
    for (size_t i = 0; i < presets.GetCount(); ++i) {
        box.AddString(presets.GetAt(i)->GetName());
    }
}

}  // namespace controller
