// Posting, sending, taking and dispatching messages. Every thread that takes messages has a queue
// of its own, made the first time the thread uses one of these functions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/message.h"
#include "platform/base/waitable.h"

namespace platform {

// Appends a thread message (no window) to the queue of a thread; false when that thread has no
// queue (it never took messages, or it has ended).
bool PostThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Appends a message for the window to the queue of the window's thread; without a window, a
// thread message to the calling thread. False when it is no window or its thread has ended.
bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Has the window's procedure handle the message and gives its result. On the window's own thread
// the procedure is called directly; from another thread the message waits in the owner's queue
// until the owner takes messages, and the caller blocks meanwhile, answering the messages sent
// to itself. Gives 0 when it is no window or its thread has ended.
intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Waits for the next message of the calling thread and takes it. False when it is WM_QUIT.
bool GetMessage(MessageC* message);

// Takes (with `remove`) or only shows the next message of the calling thread without waiting;
// false when there is none. Messages sent by other threads are handled first.
bool PeekMessage(MessageC* message, bool remove);

// Hands a message taken from the queue to its handler: a timer's procedure, else the window's
// procedure. Gives the handler's result; 0 for a thread message.
intptr_t DispatchMessage(const MessageC& message);

// Waits for the object as SendMessage waits for its answer: the messages that other threads send
// to the calling thread are handled meanwhile, the posted ones wait. False when the wait failed.
bool WaitHandlingSentMessages(WaitableI& object);

// Asks the calling thread's message loop to end: GetMessage gives WM_QUIT with the code once the
// messages posted before have been taken.
void PostQuitMessage(int exitCode);

// For waits that keep the thread's windows alive: takes the next message of the calling thread,
// when there is one, and dispatches it. A quit request is not handled but posted again, so that
// the thread's own loop still sees it, and reported as kQuit: the wait should end.
enum class PumpResult { kNone, kDispatched, kQuit };
PumpResult DispatchNextMessage();

// Waits for any of the objects or for a message of the calling thread. Gives the index of the
// object acquired, objects.size() when a message can be taken (nothing is taken), kWaitTimeout
// or kWaitFailed (see wait.h). The list may be empty.
int MsgWaitForObjects(const std::vector<WaitableI*>& objects, uint32_t timeoutMs);

}  // namespace platform
