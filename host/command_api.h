// The command interface of the host library: the one header a plug-in includes. A plug-in
// links against the host library, derives its commands from CommandC and its command set from
// CommandSetC, and exports CreateCommandSet and DeleteCommandSet (plugin_contract.h).
#pragma once

#include "host/act_ctx_scope.h"
#include "host/browser_event_sink.h"
#include "host/command.h"
#include "host/command_functions.h"
#include "host/command_observer.h"
#include "host/command_set.h"
#include "host/control_factories.h"
#include "host/html_resource.h"
#include "host/plugin_contract.h"
#include "host/pointer_set.h"
#include "host/toolbar.h"
