// The reader of an HTTP request: reads the response body into the request's buffer, on the
// reader thread of the request's session (reader_worker.h).
//
// The reader works on its request only under the request's mutex. Between reads it waits on
// the request's wake event for at most the connection's poll interval, so a pending read that
// ends, or a request that is ended or closed, wakes it at once. It guards against servers that
// stop sending: after the request's time-out it ends the pending read, and after three times
// the time-out it gives up and fails the request with a time-out. A redirect becomes a page
// with one link to the new address, marked "TERVIKREDIRECT".
#pragma once

#include <future>
#include <memory>

#include "engine/http/reader_worker.h"

class HttpRequestC;

// Starts the reader of a request whose response head has arrived on the worker. What is kept
// once the reader has returned (or was dropped unrun); none (not valid) when the reader cannot
// start. The reader keeps a reference to the request until it ends.
std::shared_future<void> StartResponseReader(std::shared_ptr<HttpRequestC> request,
                                             ReaderWorkerC& worker);
