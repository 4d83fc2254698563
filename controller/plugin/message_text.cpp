// The toolbar's message window while no download writes into it: the position of the shown
// file among its gallery's files.
#include <cstdio>

#include "controller/plugin/download_command_set.h"
#include "galleries/slide_navigator.h"

void DownloadCommandSetC::UpdateMessageText() {
    std::string text;
    switch (GetPlayState()) {
        case kPlayIdle:
        case kPlayStopDownload:
            return;  // the status object writes the download's progress
        case kPlayDownloadPage:
            break;
        case kPlayStopSlideshow:
        case kPlayStartSlideshow: {
            int32_t position = 0;
            int32_t count = 0;
            if (SlideNavigatorC* navigator = GetNavigator()) {
                navigator->GetPosition(&position, &count);
            }
            char buffer[32];
            if (position > 0 && count > 0) {
                std::snprintf(buffer, sizeof buffer, "%d/%d", position, count);
                text = buffer;
            } else if (position == 0 && count > 0) {
                std::snprintf(buffer, sizeof buffer, "X/%d", count);
                text = buffer;
            }
            break;
        }
    }
    SetCmdText(commands_[kMessageWindow], text.c_str());
}
