// Page script: the engine that runs a page's script elements and event handlers over the
// page's object model (window, document, elements). One per document, made when the document
// has script to run; it belongs to the document's thread.
//
// Limits that protect the browser: each run (a script element, an event handler, a timer) has
// a time budget, shared by the calls it makes into other handlers; the page's own runs (its
// script elements, load handler and timers, with those of its frames) have twice that time for
// all of them together, after which none starts and its timers stop; what a person or the system
// fires runs in any case. A page and its frames share one memory budget (page_budget.h). A script
// that exceeds either is stopped and reported as a script error, and the page goes on working.
// Every script error goes to the page script log (page_script_log.h) and ends only the run it
// happened in. Script reaches nothing outside its page but through the object model: no files, no
// network, only navigations of its browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class BrowserDocumentC;
class HtmlElementC;

struct PageScriptLimitsC {
    uint32_t timeMs = 5000;
    size_t memoryBytes = size_t{64} << 20;
    // The time of all the runs of a page's own script together; 0 for kPageScriptTimeRuns
    // (page_budget.h) times the time of one run.
    uint32_t pageTimeMs = 0;
};

// The limits for pages made from now on (process-wide, thread-safe).
void SetPageScriptLimits(const PageScriptLimitsC& limits);
PageScriptLimitsC GetPageScriptLimits();

// The clock of page delays (meta refresh, setTimeout): they pass `factor` times faster than
// written (1, the default, is real time). Process-wide, thread-safe; for tests and demos.
void SetPageClockSpeed(uint32_t factor);
// A page delay in milliseconds as the clock runs it.
uint32_t ScalePageDelay(uint64_t delayMs);

class PageScriptI {
public:
    virtual ~PageScriptI() = default;

    // Runs a program (a script element's text); false when it failed (reported to the log).
    // `source` names it in the log.
    virtual bool Run(std::string_view code, const std::string& source) = 0;

    // Runs the handlers of the event `name` ("click", "change", "submit", "load") with an
    // event object whose srcElement is `element`: the element's handler (a function that script
    // set as its "on" + name, else the handler attribute "on" + name), and for "click" those of
    // its ancestors, until one cancels bubbling. False when a handler returned false or set
    // event.returnValue to false (the default action is cancelled).
    virtual bool FireEvent(HtmlElementC& element, std::string_view name) = 0;

    // The window's load event: window.onload when script set it, else the body's onload
    // attribute.
    virtual void FireLoad() = 0;

    // A timer of the page's (PageHostI::StartPageTimer) has fired.
    virtual void OnTimer(uintptr_t id) = 0;

    // The page goes: its timers stop and nothing of it runs again.
    virtual void Close() = 0;
};

// The engine for a document; null when it cannot be made (reported to the log).
std::unique_ptr<PageScriptI> CreatePageScript(BrowserDocumentC& document);

}  // namespace platform
