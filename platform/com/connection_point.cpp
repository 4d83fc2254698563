/*
 * Keeps the sinks connected to one dispatch event interface in a vector, in the order they
 * connected, each with the cookie Advise gave it, and calls them on Fire. Advise, Unadvise and
 * EnumConnections check the apartment first and return its failure for a foreign thread, while
 * Fire just returns there. Cookies come from a counter that starts at 1 and only goes up, so the
 * first three connections get 1, 2 and 3. Fire and Unadvise find connections by cookie, because
 * handlers may change the vector while sinks run.
 */
#include "platform/com/connection_point.h"

#include <algorithm>

namespace platform {

DispatchConnectionPointC::DispatchConnectionPointC(const IID& iid) : iid_(iid) {}

HRESULT DispatchConnectionPointC::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) {
        return E_POINTER;
    }
    *iid = iid_;
    return S_OK;
}

HRESULT DispatchConnectionPointC::Advise(UnknownI* sink, uint32_t* cookie) {
    if (const HRESULT apartment = apartment_.Check(); Failed(apartment)) {
        return apartment;
    }
    if (sink == nullptr || cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    void* outgoing = nullptr;
    // The sink must answer the point's own interface id. Attach below adopts the reference that
    // QueryInterface added.
    if (Failed(sink->QueryInterface(iid_, &outgoing)) || outgoing == nullptr) {
        return CONNECT_E_CANNOTCONNECT;
    }
    // The outgoing interface of this point is a dispatch interface by contract.
    ComPtrC<DispatchI> dispatch = ComPtrC<DispatchI>::Attach(static_cast<DispatchI*>(outgoing));
    const uint32_t newCookie = nextCookie_++;
    // Both pointers are held: the sink as given serves EnumConnections, and its outgoing interface
    // serves Fire.
    connections_.push_back({newCookie, ComPtrC<UnknownI>(sink), std::move(dispatch)});
    *cookie = newCookie;
    return S_OK;
}

HRESULT DispatchConnectionPointC::Unadvise(uint32_t cookie) {
    if (const HRESULT apartment = apartment_.Check(); Failed(apartment)) {
        return apartment;
    }
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [cookie](const ConnectionC& c) { return c.cookie == cookie; });
    if (found == connections_.end()) {
        return CONNECT_E_NOCONNECTION;
    }
    // The sink may be the caller itself: let go of it only after the call has returned.
    const ConnectionC ending = std::move(*found);
    connections_.erase(found);
    return S_OK;
}

HRESULT DispatchConnectionPointC::EnumConnections(std::vector<ConnectionDataC>* connections) {
    if (const HRESULT apartment = apartment_.Check(); Failed(apartment)) {
        return apartment;
    }
    if (connections == nullptr) {
        return E_POINTER;
    }
    connections->clear();
    for (const ConnectionC& connection : connections_) {
        connections->push_back({connection.sink, connection.cookie});
    }
    return S_OK;
}

void DispatchConnectionPointC::Fire(DISPID id, DispParamsC& params) {
    if (!apartment_.IsCurrentThread()) {
        return;
    }
    // Holds the point itself, so a handler that drops the last other reference to it cannot
    // destroy it during the loop.
    ComPtrC<DispatchConnectionPointC> keepAlive(this);
    // The cookies are copied first, so sinks connected during the loop are not called. Each cookie
    // is looked up again before its call, because a handler may have removed connections or
    // reallocated the vector, and a removed sink is skipped.
    std::vector<uint32_t> cookies;
    cookies.reserve(connections_.size());
    for (const ConnectionC& connection : connections_) {
        cookies.push_back(connection.cookie);
    }
    for (const uint32_t cookie : cookies) {
        const ConnectionC* connection = FindConnection(cookie);
        if (connection == nullptr) {
            continue;
        }
        // Held for the call: the handler may disconnect itself.
        const ComPtrC<DispatchI> sink = connection->dispatch;
        sink->Invoke(id, DISPATCH_METHOD, &params, nullptr);
    }
}

void DispatchConnectionPointC::DisconnectAll() {
    // Released after the list is empty, so that a sink's destructor sees a consistent point.
    std::vector<ConnectionC> ending;
    ending.swap(connections_);
}

const DispatchConnectionPointC::ConnectionC* DispatchConnectionPointC::FindConnection(
    uint32_t cookie) const {
    for (const ConnectionC& connection : connections_) {
        if (connection.cookie == cookie) {
            return &connection;
        }
    }
    return nullptr;
}

}  // namespace platform
