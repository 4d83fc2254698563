// The gallery list: fills the SelectGallery combo box with one "Gallery: " item per gallery of
// the window's store, then the navigator's temporary gallery, and selects the item of the
// navigator's gallery; maps an item's text back to its gallery. Used on the browser window's
// thread.
#pragma once

#include <cstdint>
#include <string>

namespace galleries {
class GalleryC;
class GalleryStoreI;
class SlideNavigatorC;
}  // namespace galleries
namespace host {
class CommandC;
}  // namespace host

namespace controller {

class GalleryListC {
public:
    // None of the three is owned; each outlives the list.
    GalleryListC(galleries::SlideNavigatorC* navigator, galleries::GalleryStoreI* store,
                 host::CommandC* selectGallery);

    // Fills the list; the navigator's gallery stays selected only while a view page or a
    // gallery folder is shown.
    void Refresh(bool galleryPageShown, bool galleryFolderShown);
    // Fills the list again from the store; with `clearSelection` no item is selected.
    void Fill(bool clearSelection);
    // Appends the gallery's item unless it is missing or deleted.
    void AddGallery(galleries::GalleryC* gallery);
    // The gallery of the item with that text (the first item of that text when several have
    // it); none before the first fill and for a text that is no item's.
    galleries::GalleryC* FindGallery(const std::string& itemText) const;
    // The folder of the gallery of the navigator's current file; empty without one.
    std::string GetCurrentFolder() const;

private:
    galleries::SlideNavigatorC* const navigator_;
    galleries::GalleryStoreI* const store_;
    host::CommandC* const selectGallery_;
    bool filled_ = false;
    int32_t itemCounter_ = -1;
    int32_t selectedIndex_ = -1;
};

}  // namespace controller
