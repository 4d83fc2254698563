/*
 * Holds one band's toolbar context and drives its setup and teardown on the browser window's
 * thread, which every public method asserts. CreateToolBand first unloads stale plug-ins and has
 * ToolBarWindowsI make the toolbar. It then fills builtins_ with the custom commands and loads the
 * plug-ins from the folder, and only then adds the built-ins and builds the layout. GetCommand
 * searches the plug-ins in list order and then builtins_. Teardown comes in two steps:
 * ReleaseToolBar quits the plug-ins and drops the controls, and Unload also deletes the sets and
 * frees their libraries. pluginsQuit_ keeps Quit from running twice between the two.
 */
#include "host/tool_band_context.h"

#include <filesystem>
#include <system_error>

#include "host/act_ctx_scope.h"
#include "host/command.h"
#include "host/nop_command.h"
#include "host/plugin_contract.h"
#include "host/toolbar.h"
#include "host/toolbar_layout_command.h"
#include "host/toolbar_windows.h"
#include "platform/ui/window.h"

namespace host {

namespace {

// Matches only an extension of exactly three characters that spell ".so" in any letter case. For
// example "a.SO" and "a.So" match, while "a.sox" and a name without an extension do not.
bool HasLibraryExtension(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return extension.size() == 3 && extension[0] == '.' &&
           (extension[1] == 's' || extension[1] == 'S') &&
           (extension[2] == 'o' || extension[2] == 'O');
}

}  // namespace

ToolBandContextC::ToolBandContextC(ToolBarWindowsI* windows, std::string folder)
    : windows_(windows), folder_(std::move(folder)) {}

ToolBandContextC::~ToolBandContextC() {
    if (!plugins_.empty()) {
        Unload();
    }
}

platform::WindowHandle ToolBandContextC::CreateToolBand(platform::WindowHandle parent,
                                                        platform::InputObjectI* band,
                                                        platform::InputObjectSiteI* site) {
    windowThread_.AssertCurrent();
    if (!plugins_.empty()) {
        // They were made for an earlier toolbar and keep it: they cannot serve this one.
        Unload();
    }
    if (folder_.empty() || windows_ == nullptr) {
        return nullptr;
    }
    // The browser and frame set at this moment are what the toolbar and, through LoadPlugin, every
    // plug-in receive, so SetBrowser and SetFrame must come first.
    toolbar_ = windows_->CreateToolBar(browser_.Get(), parent, band, site);
    if (toolbar_ == nullptr) {
        return nullptr;
    }
    // Kept so that GetToolBar can tell when the window, and the toolbar object with it, has gone.
    toolbarWindow_ = toolbar_->GetWnd();
    // Custom commands enter builtins_ before the built-in ones. A derived context's command
    // therefore keeps an id that NopCommandC or the layout command would also claim, and the later
    // duplicate is deleted in AddBuiltinCommands.
    CreateCustomCommands();
    // Plug-ins load before the layout is built so that the controls can bind to their commands
    // through GetCommand.
    LoadCommandSets(folder_);
    AddBuiltinCommands();
    // On failure the controls are removed and the toolbar is forgotten, but the plug-ins stay
    // loaded until the next CreateToolBand or Unload.
    if (!windows_->BuildToolbarFromLayout(toolbar_, this)) {
        ForgetToolBar();
        return nullptr;
    }
    OnCreated();
    return toolbarWindow_;
}

void ToolBandContextC::LoadCommandSets(const std::string& folder) {
    windowThread_.AssertCurrent();
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop simply
    // stops. An entry whose type cannot be read also ends the loop, because is_regular_file writes
    // to the same error.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (HasLibraryExtension(entry->path()) && entry->is_regular_file(error)) {
            LoadPlugin(entry->path().string());
        }
    }
}

void ToolBandContextC::LoadPlugin(const std::string& path) {
    platform::ModuleHandle module = nullptr;
    {
        // Only the library load runs inside the ActCtxScopeC scope. The scope ends before the
        // exported factory is called.
        ActCtxScopeC scope;
        module = platform::LoadLibrary(path);
    }
    if (module == nullptr) {
        return;
    }
    const auto create = reinterpret_cast<CreateCommandSetFn>(
        platform::GetProcAddress(module, kCreateCommandSetExport));
    // A library without the export, or whose factory returns null, is freed at once and leaves no
    // trace in plugins_.
    CommandSetI* set = create != nullptr ? create(frame_, browser_.Get(), toolbar_) : nullptr;
    if (set == nullptr) {
        platform::FreeLibrary(module);
        return;
    }
    // Inserting at the front puts the newest plug-in first, so GetCommand prefers it over earlier
    // plug-ins that offer the same command id.
    plugins_.insert(plugins_.begin(), std::make_unique<CommandSetModuleC>(path, module, set));
}

void ToolBandContextC::AddBuiltinCommands() {
    windowThread_.AssertCurrent();
    // Both commands are made anew on each call. One whose id the set already holds is deleted so
    // that it is not left unowned.
    for (CommandC* command : std::initializer_list<CommandC*>{
             new NopCommandC, new ToolbarLayoutCommandC(windows_, this)}) {
        if (!builtins_.AddCommand(command)) {
            delete command;
        }
    }
}

void ToolBandContextC::AddCustomCommand(CommandC* command) {
    windowThread_.AssertCurrent();
    command->Initialize(this, browser_.Get(), frame_);
    if (!builtins_.AddCommand(command)) {
        delete command;
    }
}

CommandI* ToolBandContextC::GetCommand(const char* id) {
    windowThread_.AssertCurrent();
    // A null id is looked up as the empty string.
    const std::string key = id != nullptr ? id : "";
    for (const auto& plugin : plugins_) {
        if (CommandI* command = plugin->GetCommandSet()->GetCommand(key)) {
            return command;
        }
    }
    return builtins_.GetCommand(key);
}

void ToolBandContextC::Unload() {
    windowThread_.AssertCurrent();
    // The order matters. The plug-ins quit while the toolbar and its controls still exist, then
    // the controls are removed, and only after that are the sets and their modules released.
    QuitPlugins();
    ForgetToolBar();
    for (auto& plugin : plugins_) {
        plugin.reset();
    }
    plugins_.clear();
    // Reset so that the plug-ins of a later toolbar get their own Quit.
    pluginsQuit_ = false;
}

void ToolBandContextC::QuitPlugins() {
    if (pluginsQuit_) {
        return;
    }
    for (const auto& plugin : plugins_) {
        plugin->GetCommandSet()->Quit();
    }
    // With no plug-ins the flag stays false, so plug-ins loaded later are still quit.
    pluginsQuit_ = !plugins_.empty();
}

ToolBarI* ToolBandContextC::GetToolBar() const {
    windowThread_.AssertCurrent();
    // A toolbar whose window has been destroyed counts as gone, even though toolbar_ still holds
    // its pointer.
    return toolbar_ != nullptr && platform::IsWindow(toolbarWindow_) ? toolbar_ : nullptr;
}

void ToolBandContextC::ReleaseToolBar() {
    windowThread_.AssertCurrent();
    QuitPlugins();
    ForgetToolBar();
}

void ToolBandContextC::ForgetToolBar() {
    // Going through GetToolBar means a toolbar whose window is already gone is only forgotten,
    // never touched.
    if (ToolBarI* toolbar = GetToolBar()) {
        if (ControlContainerI* container = toolbar->GetContainer()) {
            container->RemoveAll();
        }
    }
    toolbar_ = nullptr;
    toolbarWindow_ = nullptr;
}

std::vector<std::string> ToolBandContextC::GetPluginPaths() const {
    windowThread_.AssertCurrent();
    std::vector<std::string> paths;
    for (const auto& plugin : plugins_) {
        paths.push_back(plugin->GetPath());
    }
    return paths;
}

bool ToolBandContextC::FocusFirstControl() {
    windowThread_.AssertCurrent();
    ToolBarI* toolbar = GetToolBar();
    return toolbar != nullptr && toolbar->FocusFirstControl();
}

bool ToolBandContextC::HasFocus() {
    windowThread_.AssertCurrent();
    ToolBarI* toolbar = GetToolBar();
    return toolbar != nullptr && toolbar->HasFocus();
}

}  // namespace host
