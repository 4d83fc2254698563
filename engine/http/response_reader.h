// The reader of an HTTP request: reads the response body into the request's buffer. What has
// arrived with the response head is read at once, on the thread that heard of it; when more is to
// come, the reader goes on on the reader thread of the request's session (reader_worker.h).
//
// The reader works on its request only under the request's mutex. Between reads it waits on
// the request's wake event for at most the connection's poll interval, so a pending read that
// ends, or a request that is ended or closed, wakes it at once. It guards against servers that
// stop sending: after the request's time-out it ends the pending read, and after three times
// the time-out it gives up and fails the request with a time-out. A server that sends, but too
// slowly, is timed out from outside (TimeOutResponse). A redirect becomes a page with one link
// to the new address, marked "TERVIKREDIRECT".
#pragma once

#include <future>
#include <memory>

#include "engine/http/reader_worker.h"

namespace engine {

class HttpRequestC;

// Reads the response of a request whose head has arrived, under no lock of the request. What
// has arrived is read now; when the body is not over, the reader goes on on the worker, and
// what is kept once it has returned (or was dropped unrun) is given. Not valid when the reader
// ended here, or when it could not go on on the worker: `started` is then false. The worker
// keeps a reference to the request until the reader ends.
std::shared_future<void> ReadResponse(const std::shared_ptr<HttpRequestC>& request,
                                      ReaderWorkerC& worker, bool* started);

// Fails a request whose body is still awaited with a time-out, at once, as the reader does when
// the forced time-out has passed ("Timed out" in the log, and the request's final line "-->Timed
// out"). Nothing happens to a request that has ended or has an error already. Under no lock of
// the request.
void TimeOutResponse(HttpRequestC& request);

}  // namespace engine
