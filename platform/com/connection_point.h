// Connection points: how an object calls the sinks that want its events. The object (a
// connection point container) has one connection point per outgoing interface; a sink
// connects to it with Advise, which gives a cookie, and disconnects with Unadvise.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/com_object.h"
#include "platform/com/variant.h"

namespace platform {

struct ConnectionDataC {
    ComPtrC<UnknownI> sink;
    uint32_t cookie = 0;
};

class ConnectionPointI : public UnknownI {
public:
    // {B196B286-BAB4-101A-B69C-00AA00341D07}
    static constexpr IID kIid = {
        0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using BaseI = UnknownI;

    // The id of the outgoing interface.
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    // Connects a sink, which must answer the outgoing interface (else CONNECT_E_CANNOTCONNECT),
    // and gives the connection's cookie (never 0). The point keeps a reference of the sink.
    virtual HRESULT Advise(UnknownI* sink, uint32_t* cookie) = 0;
    // Ends a connection; CONNECT_E_NOCONNECTION when the cookie names none.
    virtual HRESULT Unadvise(uint32_t cookie) = 0;
    // The connections, in the order they were made.
    virtual HRESULT EnumConnections(std::vector<ConnectionDataC>* connections) = 0;

protected:
    ~ConnectionPointI() = default;
};

class ConnectionPointContainerI : public UnknownI {
public:
    // {B196B284-BAB4-101A-B69C-00AA00341D07}
    static constexpr IID kIid = {
        0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using BaseI = UnknownI;

    // The connection point of an outgoing interface; E_NOINTERFACE (and null) when the object
    // has none for it.
    virtual HRESULT FindConnectionPoint(const IID& iid, ComPtrC<ConnectionPointI>* point) = 0;

protected:
    ~ConnectionPointContainerI() = default;
};

// The connection point of a dispatch event interface (an outgoing interface that is a
// DispatchI, its events told apart by their dispatch ids). It belongs to the thread that made
// it: every call from another thread gives RPC_E_WRONG_THREAD.
class DispatchConnectionPointC final : public ComObjectC<ConnectionPointI> {
public:
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT Advise(UnknownI* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;
    HRESULT EnumConnections(std::vector<ConnectionDataC>* connections) override;

    // Calls Invoke (method) of every sink connected when the call starts, in the order they
    // connected, with the same arguments. A sink that is disconnected meanwhile (by a sink
    // called before it, or by itself) is not called any more. Sinks may connect, disconnect
    // and fire again from inside their handlers. Results of the sinks are not looked at.
    void Fire(DISPID id, DispParamsC& params);

    // Ends every connection (the object that owns the point goes away).
    void DisconnectAll();

private:
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);

    explicit DispatchConnectionPointC(const IID& iid);

    struct ConnectionC {
        uint32_t cookie;
        ComPtrC<UnknownI> sink;
        ComPtrC<DispatchI> dispatch;  // the sink's outgoing interface
    };

    const ConnectionC* FindConnection(uint32_t cookie) const;

    const IID iid_;
    const ApartmentC apartment_;
    std::vector<ConnectionC> connections_;
    uint32_t nextCookie_ = 1;
};

}  // namespace platform
