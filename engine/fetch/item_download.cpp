#include "engine/fetch/item_download.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "engine/fetch/crawl_monitor.h"
#include "engine/fetch/server.h"
#include "engine/fetch/transfer_meter.h"
#include "engine/http/download_buffer.h"
#include "engine/http/http_connection.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "engine/util/picture_size.h"
#include "platform/inet/http_errors.h"

namespace engine {

namespace {

constexpr uint32_t kStatusOk = 200;
// Statuses from here on are client and server errors.
constexpr uint32_t kFirstErrorStatus = 400;

HttpConnectionC* ConnectionOf(const DownloadItemC* item) {
    return item->GetServer()->GetConnection();
}

std::string LogAddress(const DownloadItemC* item) {
    return *item->GetUrl() != '\0' ? MakeLoggedAddress(item->GetUrl()) : "(no page)";
}

// Lets the connection's request go, without reconnecting.
void ReleaseItemRequest(const DownloadItemC* item) {
    ReleaseRequest(ConnectionOf(item), false);
}

// Ends the item as done or failed. An item that nobody listens to any more is still handed to
// the crawler, so that it gives back what the item holds.
void EndItem(CrawlerC& crawler, DownloadItemC* item, ItemState state) {
    const bool heard = item->HasListeners();
    item->SetState(state);
    if (!heard) {
        crawler.OnItemStateChanged(item);
    }
}

// Whether the server's robots.txt rules refuse the item's path.
bool IsDisallowed(const DownloadItemC* item) {
    const UrlC url(item->GetUrl());
    return item->GetServer()->IsDisallowed(url.GetPath() != nullptr ? url.GetPath() : "");
}

bool IsPicture(ContentClass contentClass) {
    return contentClass >= ContentClass::kJpeg && contentClass <= ContentClass::kBmp;
}

}  // namespace

bool ItemDownloadC::StartDownload(CrawlerC& crawler, DownloadItemC* item, ServerC* server) {
    thread_.AssertCurrent();
    if (item->GetState() != ItemState::kNew || *item->GetUrl() == '\0') {
        return false;
    }
    item->SetServer(server);
    if (server->IsRobotsPending()) {
        item->SetState(ItemState::kWaitingForRobots);
        WaitForRobots(crawler, item);
        return true;
    }
    return !IsDisallowed(item) && SendRequest(crawler, item);
}

void ItemDownloadC::WaitForRobots(CrawlerC& crawler, DownloadItemC* item) {
    monitor_.WatchRequest(item->GetServer()->GetConnection(), kWatchFinishedAndFree,
                          [this, &crawler, item](uint32_t) {
                              thread_.AssertCurrent();  // the monitor runs there
                              OnRobotsRead(crawler, item);
                          });
}

void ItemDownloadC::OnRobotsRead(CrawlerC& crawler, DownloadItemC* item) {
    if (!item->HasListeners() || crawler.IsStopping() || monitor_.IsEnding()) {
        ReleaseItemRequest(item);
        EndItem(crawler, item, ItemState::kFailed);
        return;
    }
    if (item->GetServer()->IsRobotsPending()) {
        WaitForRobots(crawler, item);
        return;
    }
    if (IsDisallowed(item) || !SendRequest(crawler, item)) {
        EndItem(crawler, item, ItemState::kFailed);
    }
}

bool ItemDownloadC::SendRequest(CrawlerC& crawler, DownloadItemC* item) {
    auto meter = std::make_shared<TransferMeterC>();
    meter->Start();
    item->SetMeter(std::move(meter));
    const UrlC url(item->GetUrl());
    std::string object = url.GetPath() != nullptr ? url.GetPath() : "";
    if (url.GetQuery() != nullptr && *url.GetQuery() != '\0') {
        object += "?";
        object += url.GetQuery();
    }
    const std::optional<std::string> referer =
        item->GetReferer() != nullptr ? std::optional(MakeRefererAddress(item->GetReferer()))
                                      : std::nullopt;
    HttpConnectionC* connection = ConnectionOf(item);
    const uint32_t request = SendHttpRequest(connection, object.c_str(), nullptr,
                                             static_cast<uint32_t>(item->GetRequestTimeout()),
                                             referer ? referer->c_str() : nullptr, true, false);
    if (request == 0) {
        return false;
    }
    item->SetRequest(request);
    monitor_.WatchRequest(connection, kWatchFinished | kWatchProgress | kWatchStalled,
                          [this, &crawler, item](uint32_t event) {
                              thread_.AssertCurrent();  // the monitor runs there
                              OnRequestEvent(crawler, item, event);
                          });
    item->SetState(ItemState::kDownloading);
    return true;
}

void ItemDownloadC::EndItemRequest(DownloadItemC* item) {
    if (item->GetRequest() != 0) {
        EndRequest(item->GetRequest(), false);
    }
}

void ItemDownloadC::OnRequestEvent(CrawlerC& crawler, DownloadItemC* item, uint32_t event) {
    switch (event) {
        case kWatchFinished:
            UpdateProgress(crawler, item);
            CompleteDownload(crawler, item);
            break;
        case kWatchProgress:
            UpdateProgress(crawler, item);
            // A server that keeps the connection open after the body is not waited for. Only a
            // plain answer is ended early: the reader turns a redirect into its page at the end.
            if (item->GetMeter() != nullptr && item->GetMeter()->IsComplete() &&
                GetState(ConnectionOf(item)) == platform::kHttpPending &&
                GetStatusCode(ConnectionOf(item)) == kStatusOk) {
                EndRequest(item->GetRequest(), true);
            }
            break;
        case kWatchStalled:
            // The crawler is the listener of a running item.
            crawler.OnItemStalled(item);
            break;
        default:
            break;
    }
}

void ItemDownloadC::UpdateProgress(CrawlerC& crawler, DownloadItemC* item) {
    TransferMeterC* meter = item->GetMeter();
    if (meter == nullptr || item->GetSkipReason() == SkipReason::kKilled) {
        return;
    }
    HttpConnectionC* connection = ConnectionOf(item);
    // A request that failed reports no total: the meter keeps the one it was told, so that a
    // request that fails after every announced byte arrived still counts as a success.
    if (const uint32_t total = GetTotalLength(connection); total > 0) {
        meter->SetTotal(total);
    }
    meter->SetReceived(GetReceived(connection));
    if (EndBodyPastItsBound(crawler, item)) {
        return;
    }
    crawler.OnItemProgress(item);
}

bool ItemDownloadC::EndBodyPastItsBound(CrawlerC& crawler, DownloadItemC* item) {
    const int64_t received = item->GetMeter()->GetReceived();
    const int64_t maxSize = crawler.GetMaxFileSize();
    const bool pastLargestFile = maxSize > 0 && received > maxSize;
    HttpConnectionC* connection = ConnectionOf(item);
    if ((!pastLargestFile && received < DownloadItemC::kMaxPageSize) ||
        item->GetSkipReason() == SkipReason::kFileTooLarge ||
        GetState(connection) != platform::kHttpPending) {
        return false;
    }
    // What the bytes so far look like: a page is bounded by the size up to which it is parsed,
    // not by the largest file wanted.
    std::string mimeType;
    GetReceivedMimeType(connection, &mimeType);
    if (ClassifyMimeType(mimeType.c_str()) == ContentClass::kPage) {
        // The rest of a page too large to be parsed would only be thrown away: the page ends
        // here, done unparsed as it would be when read whole. Only a plain answer is ended so:
        // the reader turns a redirect into its page at the end, and an error fails the item.
        if (received >= DownloadItemC::kMaxPageSize && GetStatusCode(connection) == kStatusOk) {
            LogLine("-->Too large   : %s", LogAddress(item).c_str());
            EndRequest(item->GetRequest(), true);
        }
        return false;
    }
    if (!pastLargestFile) {
        return false;
    }
    // A file that grows past the largest file wanted is not read to its end, which may never
    // come.
    LogLine("-->Too large   : %s", LogAddress(item).c_str());
    item->SetSkipReason(SkipReason::kFileTooLarge);
    EndItemRequest(item);
    return true;
}

void ItemDownloadC::CompleteDownload(CrawlerC& crawler, DownloadItemC* item) {
    HttpConnectionC* connection = ConnectionOf(item);
    const auto fail = [&crawler, item, connection] {
        // A body that the disk could not take is a file that could not be stored.
        item->SetStoreError(GetBodyWriteError(connection));
        ReleaseItemRequest(item);
        EndItem(crawler, item, ItemState::kFailed);
    };
    if (!item->HasListeners()) {
        fail();
        return;
    }
    // A body ended early for passing the largest file wanted is done, too large, as it would be
    // when read to its end.
    if (item->GetSkipReason() == SkipReason::kFileTooLarge &&
        (item->GetMeter() == nullptr || !item->GetMeter()->IsComplete())) {
        ReleaseItemRequest(item);
        EndItem(crawler, item, ItemState::kDone);
        return;
    }
    const uint32_t state = GetState(connection);
    // An answer with an error status carries the server's error page, not what the link asked
    // for: the item fails, whether the page came whole or was ended early.
    if (const uint32_t status = GetStatusCode(connection); status >= kFirstErrorStatus) {
        LogLine("-->Error %-4d  : %s", static_cast<int>(status), LogAddress(item).c_str());
        item->SetFailureCode(status);
        fail();
        return;
    }
    if (state != 0) {
        if (item->GetMeter() == nullptr || !item->GetMeter()->IsComplete()) {
            LogLine("-->Error %-4d  : %s", static_cast<int>(state), LogAddress(item).c_str());
            item->SetFailureCode(state);
            fail();
            return;
        }
        LogLine("-->Success(] : %s", LogAddress(item).c_str());
    } else if (item->GetSkipReason() == SkipReason::kKilled) {
        LogLine("-->Killed      : %s", LogAddress(item).c_str());
        fail();
        return;
    } else {
        LogLine("-->Success     : %s", LogAddress(item).c_str());
    }

    std::string mimeType;
    if (GetMimeType(connection, &mimeType) == 0) {
        fail();
        return;
    }
    LogLine("-->Mime-type = %s", mimeType.c_str());
    item->SetContentClass(ClassifyMimeType(mimeType.c_str()));
    if (item->GetContentClass() == ContentClass::kOther &&
        item->GetSkipReason() != SkipReason::kOk) {
        ReleaseItemRequest(item);
        EndItem(crawler, item, ItemState::kDone);
        return;
    }

    DownloadBufferC* buffer = TakeBuffer(connection);
    if (buffer == nullptr || buffer->GetSize() == 0) {
        item->SetContentClass(ContentClass::kOther);
        fail();
        return;
    }
    item->SetSize(buffer->GetSize());
    if (item->GetMeter() != nullptr) {
        item->GetMeter()->Finish(static_cast<uint32_t>(buffer->GetSize()));
    }

    if (item->GetContentClass() == ContentClass::kPage &&
        item->GetSize() < DownloadItemC::kMaxPageSize) {
        std::string pageText(static_cast<size_t>(buffer->GetSize()), '\0');
        std::unique_ptr<LinkNodeC> tree;
        std::string plainText;
        HtmlParserI* parser = crawler.GetParser();
        if (parser == nullptr || buffer->ReadAll(pageText.data(), pageText.size()) < 0 ||
            !parser->Parse(item->GetUrl(), pageText, IsRedirectPage(connection), &tree,
                           &plainText)) {
            LogLine("Error parsing %s/%s", MakeLoggedHost(item->GetHost()).c_str(),
                    MakeLoggedAddress(item->GetUrl()).c_str());
            item->SetContentClass(ContentClass::kOther);
            fail();
            return;
        }
        item->FillLinkLists(tree.get());
        item->SetPageTexts(std::move(pageText), std::move(plainText));
    } else {
        if (item->GetSkipReason() == SkipReason::kOk ||
            crawler.GetEnabledTypes().ContainsKind(static_cast<int32_t>(item->GetContentClass()))) {
            item->SetBuffer(buffer);
        }
        if (IsPicture(item->GetContentClass())) {
            ReadItemPictureSize(item);
        }
    }

    std::string suggestedName;
    if (GetSuggestedName(connection, &suggestedName) > 0) {
        item->SetSuggestedName(suggestedName);
    }
    ReleaseItemRequest(item);
    EndItem(crawler, item, ItemState::kDone);
}

void ItemDownloadC::ReadItemPictureSize(DownloadItemC* item) {
    DownloadBufferC* buffer = item->GetBuffer();
    const std::string path = buffer != nullptr ? buffer->GetFilePath() : std::string();
    if (path.empty()) {
        return;
    }
    PictureFormat format = PictureFormat::kJpeg;
    switch (item->GetContentClass()) {
        case ContentClass::kJpeg:
            format = PictureFormat::kJpeg;
            break;
        case ContentClass::kGif:
            format = PictureFormat::kGif;
            break;
        case ContentClass::kPng:
            format = PictureFormat::kPng;
            break;
        case ContentClass::kBmp:
            format = PictureFormat::kBmp;
            break;
        default:
            return;
    }
    // The header is mostly within the first bytes, which the buffer keeps: the file is read only
    // for what lies beyond them.
    uint32_t width = 0;
    uint32_t height = 0;
    if (ReadPictureSizeOf(format, buffer->GetHead(), path.c_str(), &width, &height)) {
        item->SetPictureSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    }
}

}  // namespace engine
