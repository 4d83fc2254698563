// Brings the word that a download job has ended from the job's thread to the browser window's
// thread: a hidden window of that thread takes posted notices and hands each job to the
// receiver there, in the order the notices were posted.
#pragma once

#include <functional>

#include "platform/base/window_handle.h"

namespace manager {
class DownloadJobC;
}  // namespace manager

namespace controller {

class JobNoticeWindowC {
public:
    // Made on the thread that is to receive the notices; `receiver` runs there.
    explicit JobNoticeWindowC(std::function<void(manager::DownloadJobC*)> receiver);
    // On the receiving thread. Notices not taken yet are dropped.
    ~JobNoticeWindowC();
    JobNoticeWindowC(const JobNoticeWindowC&) = delete;
    JobNoticeWindowC& operator=(const JobNoticeWindowC&) = delete;

    // Any thread; false when the window is gone.
    bool Post(manager::DownloadJobC* job);

private:
    std::function<void(manager::DownloadJobC*)> receiver_;
    platform::WindowHandle window_ = nullptr;
};

}  // namespace controller
