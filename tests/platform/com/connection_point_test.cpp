/*
 * Tests the dispatch connection point, which keeps sinks registered for one outgoing interface and
 * fires events at them. Advise hands out a cookie per sink and Unadvise ends that sink's
 * connection. Fire delivers each event to the sinks in advise order. A sink may unadvise itself or
 * others, or advise a new sink, from inside its handler. Sinks without the interface, null sinks
 * and calls from other threads are refused, and DisconnectAll lets go of every sink. The fixture
 * builds a fresh point and two recording sinks for each test.
 */
#include "platform/com/connection_point.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace platform {
namespace {

// The outgoing event interface; the point is built with its IID and checks each advised sink
// against it.
class TestEventsI : public DispatchI {
public:
    static constexpr IID kIid = {0x7E57, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 3}};
    using BaseI = DispatchI;

protected:
    ~TestEventsI() = default;
};

// Records the events it gets and runs an action of the test on each.
class SinkC final : public ComObjectC<TestEventsI> {
public:
    HRESULT GetIDsOfNames(const std::string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Records the event id, then sets a by-reference bool passed as the last argument, if there is
    // one, and finally runs the test's hook. The cancel-flag test relies on that flag step.
    HRESULT Invoke(DISPID id, uint16_t, DispParamsC* params, VariantC*) override {
        events.push_back(id);
        if (params != nullptr && !params->args.empty()) {
            if (bool* flag = params->args.back().GetBoolRef()) {
                *flag = true;
            }
        }
        if (onEvent) {
            onEvent();
        }
        return S_OK;
    }

    std::vector<DISPID> events;
    std::function<void()> onEvent;
};

// A sink of another interface only.
class PlainDispatchC final : public ComObjectC<DispatchI> {
public:
    HRESULT GetIDsOfNames(const std::string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, uint16_t, DispParamsC*, VariantC*) override { return S_OK; }
};

class ConnectionPointTest : public ::testing::Test {
protected:
    // Fires with empty parameters, so SinkC's flag step is skipped.
    void Fire(DISPID id) {
        DispParamsC params;
        point->Fire(id, params);
    }

    ComPtrC<DispatchConnectionPointC> point =
        MakeComObject<DispatchConnectionPointC>(TestEventsI::kIid);
    ComPtrC<SinkC> first = MakeComObject<SinkC>();
    ComPtrC<SinkC> second = MakeComObject<SinkC>();
};

TEST_F(ConnectionPointTest, DeliversToEverySinkInOrderUntilUnadvised) {
    uint32_t firstCookie = 0;
    uint32_t secondCookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &firstCookie), S_OK);
    ASSERT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);
    // Cookies are nonzero and differ per connection, so 0 can stand for no connection.
    EXPECT_NE(firstCookie, 0u);
    EXPECT_NE(firstCookie, secondCookie);

    std::vector<ConnectionDataC> connections;
    // Connections are listed in advise order, with each sink compared as its UnknownI identity.
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0].cookie, firstCookie);
    EXPECT_EQ(connections[0].sink, first.As<UnknownI>());
    EXPECT_EQ(connections[1].sink, second.As<UnknownI>());

    Fire(250);
    ASSERT_EQ(point->Unadvise(firstCookie), S_OK);
    Fire(252);
    // first was unadvised after event 250, so it misses 252; second gets both events.
    EXPECT_EQ(first->events, (std::vector<DISPID>{250}));
    EXPECT_EQ(second->events, (std::vector<DISPID>{250, 252}));
    // The cookie is already spent, so a second Unadvise with it reports CONNECT_E_NOCONNECTION.
    EXPECT_EQ(point->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);
}

TEST_F(ConnectionPointTest, SinksMayUnadviseFromInsideTheirHandlers) {
    uint32_t firstCookie = 0;
    uint32_t secondCookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &firstCookie), S_OK);
    ASSERT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);
    // The first handler ends both connections and drops the test's own reference of itself.
    SinkC* firstRaw = first.Get();
    // first.Reset() runs while first's own Invoke is still on the stack, so the call must not
    // depend on the test's reference staying alive.
    firstRaw->onEvent = [&] {
        EXPECT_EQ(point->Unadvise(firstCookie), S_OK);
        EXPECT_EQ(point->Unadvise(secondCookie), S_OK);
        first.Reset();
    };
    Fire(259);
    // second was unadvised during the first sink's handler, before its turn came, so it gets
    // neither this event nor the next.
    EXPECT_TRUE(second->events.empty());
    Fire(104);
    EXPECT_TRUE(second->events.empty());
}

TEST_F(ConnectionPointTest, AdviseDuringAnEventJoinsFromTheNextEvent) {
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &cookie), S_OK);
    first->onEvent = [&] {
        uint32_t secondCookie = 0;
        // The condition limits the advise to the first event; it must not be repeated on later
        // events.
        if (second->events.empty() && first->events.size() == 1) {
            EXPECT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);
        }
    };
    Fire(1);
    // A sink advised during an event does not receive that same event.
    EXPECT_TRUE(second->events.empty());
    Fire(2);
    EXPECT_EQ(second->events, (std::vector<DISPID>{2}));
}

TEST_F(ConnectionPointTest, CancelFlagByReferenceReachesTheFirer) {
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &cookie), S_OK);
    bool cancel = false;
    DispParamsC params;
    // The last argument is the by-reference bool that SinkC sets. The firer sees the change in its
    // own variable after Fire returns.
    params.args = {VariantC::String("about:blank"), VariantC::BoolRef(&cancel)};
    point->Fire(250, params);
    EXPECT_TRUE(cancel);
}

TEST_F(ConnectionPointTest, RefusesSinksWithoutTheOutgoingInterface) {
    ComPtrC<PlainDispatchC> plain = MakeComObject<PlainDispatchC>();
    // cookie starts at 5 to show that a refused Advise resets it to 0.
    uint32_t cookie = 5;
    EXPECT_EQ(point->Advise(plain.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    IID iid;
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, TestEventsI::kIid);
}

TEST_F(ConnectionPointTest, RefusesCallsFromOtherThreads) {
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &cookie), S_OK);
    HRESULT advise = S_OK;
    HRESULT unadvise = S_OK;
    // Both calls from the other thread get RPC_E_WRONG_THREAD and change nothing: event 7 still
    // reaches first.
    std::thread other([&] {
        uint32_t otherCookie = 0;
        advise = point->Advise(second.Get(), &otherCookie);
        unadvise = point->Unadvise(cookie);
    });
    other.join();
    EXPECT_EQ(advise, RPC_E_WRONG_THREAD);
    EXPECT_EQ(unadvise, RPC_E_WRONG_THREAD);
    Fire(7);
    EXPECT_EQ(first->events, (std::vector<DISPID>{7}));
}

TEST_F(ConnectionPointTest, DisconnectAllLetsGoOfTheSinks) {
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &cookie), S_OK);
    point->DisconnectAll();
    Fire(7);
    EXPECT_TRUE(first->events.empty());
    // Only the test's own reference is left.
    EXPECT_EQ(first->AddRef(), 2u);
    first->Release();
}

}  // namespace
}  // namespace platform
