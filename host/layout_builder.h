// Builds the toolbar's controls from the layout in use (the user's stored copy when it still
// belongs to the shipped layout, else the shipped layout, which then becomes the stored copy),
// and shows or hides them again after the user changed the stored copy.
#pragma once

namespace host {

class ToolBandContextC;

class ToolBarWindowC;

// False when the layout cannot be built (no address, or no namespaced root).
bool BuildToolbarFromLayout(ToolBarWindowC* toolbar, ToolBandContextC* context);
// Shows or hides each top-level control but the first as the stored copy says; false when
// there is no stored copy.
bool ApplyStoredLayout(ToolBarWindowC* toolbar, ToolBandContextC* context);

}  // namespace host
