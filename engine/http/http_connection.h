// The crawl's asynchronous HTTP client: one connection per server of the crawl, carrying one
// request at a time.
//
// A connection and its current request belong to the thread that made the connection (the
// crawl thread): only `EndRequest` may be called from other threads. Each request is read by a
// reader thread of its own (response_reader.h); its state, as the crawl sees it, is 997 while
// it is in progress, then 0 or an error code. Every step is written to the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class EventC;
}

namespace engine {

class DownloadBufferC;
struct HttpConnectionC;

// The most a reader thread waits between two looks at its request.
constexpr uint32_t kDefaultReaderPollMs = 20;

// A connection to the server that the key names (MakeServerKey: "name" or "name:port", port 80
// without one; "https://name[:port]" for https, port 443 without one). None when no session
// could be opened or no connection made. The caller owns it and ends it with CloseConnection.
// Its requests signal `activity`, when given, as they complete, fail or are ended as complete;
// the event must outlive the connection.
HttpConnectionC* CreateConnection(const char* serverKey,
                                  uint32_t readerPollMs = kDefaultReaderPollMs,
                                  platform::EventC* activity = nullptr);

// Closes the current request and the connection, and frees it. The kept-alive sockets to its
// server stay idle for a while with the session, for the next connection to the server
// (HttpSessionC::KeepClosedHandle).
void CloseConnection(HttpConnectionC* connection);

// Sends a GET (or, with form data, a POST) of `object` (the path and query, without the leading
// "/"; any "#" fragment is dropped) and makes it the connection's current request, in place of
// the previous one, which is closed. The referer is sent when it is shorter than 1000
// characters. With `useCache` the browser's URL cache may answer at once. The request id, or 0
// when the connection still has a request open or the request could not be sent.
uint32_t SendHttpRequest(HttpConnectionC* connection, const char* object, const char* formData,
                         uint32_t timeoutMs, const char* referer, bool useCache,
                         bool allowRedirects);

// 0 when there is no request in progress (none, ended as complete, or completed without
// error), the error code when one is set, 997 while in progress.
uint32_t GetState(HttpConnectionC* connection);
// The body's size once the state is 0, the announced length while in progress, 0 otherwise.
uint32_t GetTotalLength(HttpConnectionC* connection);
// The bytes received so far.
uint32_t GetReceived(HttpConnectionC* connection);
// GetState, with the bytes received so far in `received`, both read at one time.
uint32_t GetStateAndReceived(HttpConnectionC* connection, uint32_t* received);
uint32_t GetStatusCode(HttpConnectionC* connection);
// There is a current request that has a handle.
bool IsRequestOpen(HttpConnectionC* connection);

// For a completed request, or one ended as complete, whose buffer holds bytes: the MIME type
// sniffed from the first bytes, copied into `text` when given. Its length; 0 otherwise.
size_t GetMimeType(HttpConnectionC* connection, std::string* text);
// The MIME type that the bytes received so far look like, also while the request is in
// progress, copied into `text` when given. Its length; 0 before the first byte. It is that of
// the whole body once the first 1024 bytes are in.
size_t GetReceivedMimeType(HttpConnectionC* connection, std::string* text);
// The request's buffer for a completed request, or one ended as complete; none otherwise. The
// caller gets no reference of its own: it takes one (AddRef) to keep the buffer.
DownloadBufferC* TakeBuffer(HttpConnectionC* connection);
// Why the current request's body could not be kept on disk (DownloadBufferC::GetWriteError);
// 0 when it could, or when there is no request or body.
int GetBodyWriteError(HttpConnectionC* connection);
// The file name that the response's Content-Disposition suggests, copied into `text` when
// given, for a completed request or one ended as complete. Its length; 0 when there is none.
size_t GetSuggestedName(HttpConnectionC* connection, std::string* text);
// Whether the body of a completed request, or one ended as complete, is the one-link page made
// for a redirect (a page of the web that looks the same is not).
bool IsRedirectPage(HttpConnectionC* connection);

// From any thread: ends the request's wait for data at once. With `complete` the request
// counts as complete (GetState gives 0) from now on; without, the ended read fails it.
void EndRequest(uint32_t requestId, bool complete);
// Gives a request that is still in progress the error `error`, so that it ends as failed.
void SetRequestError(HttpConnectionC* connection, uint32_t error);
// Ends a request that is still in progress as timed out, as its reader ends one whose server
// stops sending (TimeOutResponse): for a server that sends too slowly.
void TimeOutRequest(HttpConnectionC* connection);

// Closes the current request. With `reconnect` the connection handle is made anew as well;
// false when that fails.
bool ReleaseRequest(HttpConnectionC* connection, bool reconnect);

// How many requests of the process's connections are in progress (GetState 997): the requests
// that a stop of the crawls waits for. Any thread.
int32_t CountRequestsInProgress();

// The User-Agent text that requests send in place of the fixed texts; a null text changes
// nothing. Shared by the whole process.
void SetUserAgentOverride(const char* text);
std::string GetUserAgentOverride();

}  // namespace engine
