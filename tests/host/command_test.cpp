/*
 * Checks CommandC, the base command of the host. It covers initial values, setters that tell
 * attached observers only of real changes, the item list with its selection, Apply and UpdateText,
 * and Execute run with the state toggled inside the host's activation context. It also covers
 * bitmaps the command owns, copying, and the plain-text helper functions. LogObserverC writes each
 * notification, prefixed with its name, into one shared log, so the entries show which observer
 * heard what and in what order. RecordingCommandC captures what the base class passes to Execute
 * and Apply. The two pointer sets are checked as lists that do not own their entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_api.h"
#include "host/host_module.h"
#include "platform/base/activation_context.h"
#include "platform/ui/bitmap.h"

namespace host {

namespace {

// Writes what it hears into a shared log, with its name.
class LogObserverC : public CommandObserverI {
public:
    LogObserverC(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}

    void OnSensitiveChanged() override { Add("sensitive"); }
    void OnBitmapChanged() override { Add("bitmap"); }
    void OnToolTipChanged() override { Add("tooltip"); }
    void OnTextChanged() override { Add("text"); }
    void OnSelectionChanged() override { Add("selection"); }
    void OnStateChanged() override { Add("state"); }

private:
    // Entries read like "a text", so several observers can share one log and keep a single order.
    void Add(const char* what) { log_->push_back(name_ + " " + what); }

    std::string name_;
    std::vector<std::string>* log_;
};

// Records what Execute and Apply saw.
class RecordingCommandC : public CommandC {
public:
    void Execute() override {
        // Read during Execute, so it shows the state DoExecute set before calling it.
        stateSeen = GetState();
        // True only if DoExecute has an activation context active around this call.
        contextActive = platform::GetCurrentActCtx() != nullptr;
    }
    void Apply(platform::CStringC text) override { applied = text; }

    int stateSeen = -1;
    bool contextActive = false;
    platform::CStringC applied;
};

// Copies the item texts out so that whole lists can be compared with EXPECT_EQ.
std::vector<std::string> Items(CommandI& command) {
    std::vector<std::string> items;
    for (const platform::CStringC& item : command.GetItemList()->items) {
        items.push_back(item.Str());
    }
    return items;
}

// The tests expect the host module's resources to hold a bitmap under this id.
constexpr int kTestBitmapId = 3001;

TEST(CommandTest, StartsWithTheInitialValues) {
    CommandC command;
    EXPECT_STREQ(command.GetId(), "");
    EXPECT_FALSE(command.IsSensitive());
    EXPECT_EQ(command.GetBitmapId(), 0);
    EXPECT_EQ(command.GetBitmap(), nullptr);
    EXPECT_EQ(command.GetTransparentColor(), 0x00E2F0F0u);
    EXPECT_TRUE(command.GetText().IsEmpty());
    EXPECT_TRUE(command.GetToolTip().IsEmpty());
    EXPECT_TRUE(command.GetItemList()->items.empty());
    // -1 means no selection, here and again after ClearItemList.
    EXPECT_EQ(command.GetItemList()->selected, -1);
    EXPECT_STREQ(command.GetFlags(), "");
    EXPECT_EQ(command.GetState(), 0);
}

TEST(CommandTest, SettersTellObserversOnlyOfChanges) {
    std::vector<std::string> log;
    LogObserverC observer("a", &log);
    CommandC command;
    command.AttachObserver(&observer);

    command.SetSensitive(true);
    command.SetSensitive(true);
    command.SetText("Play");
    command.SetText("Play");
    command.SetToolTip("Start");
    command.SetToolTip("Start");
    command.SetState(1);
    command.SetState(1);
    // SetFlags and SetId change their values without any notification, so the log ends with four
    // entries.
    command.SetFlags("x");
    command.SetId("Test.Id");

    // Each repeated set with an equal value added nothing to the log.
    EXPECT_EQ(log, (std::vector<std::string>{"a sensitive", "a text", "a tooltip", "a state"}));
    EXPECT_STREQ(command.GetFlags(), "x");
    EXPECT_STREQ(command.GetId(), "Test.Id");

    command.DetachObserver(&observer);
    command.SetText("Other");
    // After detaching, even a real change reaches nobody.
    EXPECT_EQ(log.size(), 4u);
}

TEST(CommandTest, DetachRemovesEveryAttachment) {
    std::vector<std::string> log;
    LogObserverC a("a", &log);
    LogObserverC b("b", &log);
    CommandC command;
    command.AttachObserver(&a);
    command.AttachObserver(&b);
    // The same observer can be attached twice, and it then hears each change twice, in attach
    // order.
    command.AttachObserver(&a);
    command.SetState(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a state", "b state", "a state"}));

    log.clear();
    // One DetachObserver call removes both attachments of a.
    command.DetachObserver(&a);
    command.SetState(0);
    EXPECT_EQ(log, (std::vector<std::string>{"b state"}));
}

TEST(CommandTest, AddItemInsertsByPosition) {
    struct CaseC {
        int position;
        std::vector<std::string> expected;
    } cases[] = {
        {-1, {"a", "b", "c", "new"}}, {0, {"new", "a", "b", "c"}}, {-5, {"new", "a", "b", "c"}},
        {1, {"a", "new", "b", "c"}},  {3, {"a", "b", "c", "new"}}, {99, {"a", "b", "c", "new"}},
    };
    for (const CaseC& c : cases) {
        CommandC command;
        for (const char* item : {"a", "b", "c"}) {
            command.AddItem(item, -1);
        }
        command.AddItem("new", c.position);
        EXPECT_EQ(Items(command), c.expected) << "position " << c.position;
    }
}

TEST(CommandTest, SelectionTakesTheItemsTextOnlyWithinRange) {
    std::vector<std::string> log;
    LogObserverC observer("a", &log);
    CommandC command;
    command.AddItem("one", -1);
    command.AddItem("two", -1);
    command.AttachObserver(&observer);

    // Selecting index 1 copies that item's text into the command's text.
    command.SetSelected(1);
    EXPECT_EQ(command.GetText(), "two");
    // An out-of-range index is still stored, but the text stays as it was.
    command.SetSelected(7);
    EXPECT_EQ(command.GetItemList()->selected, 7);
    EXPECT_EQ(command.GetText(), "two");
    // Setting the same index again tells no one, so three calls give two selection entries.
    command.SetSelected(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a selection", "a selection"}));

    command.ClearItemList();
    EXPECT_TRUE(command.GetItemList()->items.empty());
    EXPECT_EQ(command.GetItemList()->selected, -1);
}

TEST(CommandTest, ApplySelectsTheFirstEqualItemAndTellsEachObserverInOrder) {
    std::vector<std::string> log;
    LogObserverC a("a", &log);
    LogObserverC b("b", &log);
    RecordingCommandC command;
    for (const char* item : {"x", "y", "y"}) {
        command.AddItem(item, -1);
    }
    // Starting at index 0 makes the first DoApply a real selection change.
    command.SetSelected(0);
    command.AttachObserver(&a);
    command.AttachObserver(&b);

    // DoApply picks the first item equal to the text, index 1 rather than 2, and then calls Apply
    // with the command's own text.
    command.DoApply("y");
    EXPECT_EQ(command.GetItemList()->selected, 1);
    EXPECT_EQ(command.applied, "y");
    // Apply receives the very string held as the text, sharing its buffer rather than holding a
    // separate copy.
    EXPECT_TRUE(command.applied.SharesBufferWith(command.GetText()));

    // When no item matches, the selection keeps 1 and the text still takes the applied value.
    command.DoApply("none of them");
    EXPECT_EQ(command.GetItemList()->selected, 1);
    EXPECT_EQ(command.GetText(), "none of them");
    // For each call, one observer hears selection then text before the next observer hears
    // anything. The second call reports a selection change again, although the index stayed 1.
    EXPECT_EQ(log, (std::vector<std::string>{"a selection", "a text", "b selection", "b text",
                                             "a selection", "a text", "b selection", "b text"}));
}

TEST(CommandTest, UpdateTextTellsNobody) {
    std::vector<std::string> log;
    LogObserverC observer("a", &log);
    CommandC command;
    command.AttachObserver(&observer);
    // DoUpdateText changes the text without any notification, unlike SetText.
    command.DoUpdateText("typed");
    EXPECT_EQ(command.GetText(), "typed");
    EXPECT_TRUE(log.empty());
}

TEST(CommandTest, ExecuteSeesTheToggledStateInsideTheHostsContext) {
    std::vector<std::string> log;
    LogObserverC observer("a", &log);
    RecordingCommandC command;
    command.AttachObserver(&observer);

    // From state 0, DoExecute sets 1 before calling Execute, inside a context that is no longer
    // active afterwards.
    command.DoExecute();
    EXPECT_EQ(command.stateSeen, 1);
    EXPECT_TRUE(command.contextActive);
    EXPECT_EQ(platform::GetCurrentActCtx(), nullptr);
    // A second call toggles back to 0; each toggle is one state notification.
    command.DoExecute();
    EXPECT_EQ(command.GetState(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a state", "a state"}));

    // From 5 the toggle gives 1, not 0.
    command.SetState(5);
    command.DoExecute();
    EXPECT_EQ(command.GetState(), 1);
}

TEST(CommandTest, InitializeKeepsContextBrowserAndFrame) {
    struct InitC : CommandC {
        // Initialized is called by Initialize after the frame is stored, so GetFrame already
        // returns it here.
        void Initialized() override { frameSeen = GetFrame(); }
        platform::WindowHandle frameSeen = nullptr;
    } command;
    auto* frame = reinterpret_cast<platform::WindowHandle>(0x10);
    command.Initialize(nullptr, nullptr, frame);
    EXPECT_EQ(command.frameSeen, frame);
}

TEST(CommandTest, SetBitmapDeletesTheBitmapItHeld) {
    std::vector<std::string> log;
    LogObserverC observer("a", &log);
    CommandC command;
    command.AttachObserver(&observer);
    const platform::BitmapHandle first = platform::CreateBitmap(4, 4);
    const platform::BitmapHandle second = platform::CreateBitmap(2, 2);

    command.SetBitmap(first, 0x00FF00FF);
    // Setting the same bitmap again is no change and sends no notification.
    command.SetBitmap(first, 0x00FF00FF);
    EXPECT_EQ(command.GetTransparentColor(), 0x00FF00FFu);
    command.SetBitmap(second, 0x00FF00FF);
    // A deleted bitmap reports width 0, which is how the test sees that the replaced bitmap was
    // deleted.
    EXPECT_EQ(platform::GetBitmapSize(first).cx, 0) << "the first bitmap was not deleted";
    EXPECT_EQ(command.GetBitmap(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"a bitmap", "a bitmap"}));
}

TEST(CommandTest, SetBitmapIdLoadsFromTheHostsResourcesAndDropsThePrevious) {
    std::vector<std::string> log;
    LogObserverC observer("a", &log);
    CommandC command;
    command.AttachObserver(&observer);

    command.SetBitmapId(kTestBitmapId);
    const platform::BitmapHandle loaded = command.GetBitmap();
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(platform::GetBitmapSize(loaded).cx, 0);
    command.SetBitmapId(kTestBitmapId);
    // Loading the same id again is no change, so there is still one notification.
    EXPECT_EQ(log.size(), 1u);

    // The test expects no bitmap under 4999: the id is kept, the bitmap becomes null, and the old
    // one is deleted.
    command.SetBitmapId(4999);
    EXPECT_EQ(command.GetBitmapId(), 4999);
    EXPECT_EQ(command.GetBitmap(), nullptr);
    EXPECT_EQ(platform::GetBitmapSize(loaded).cx, 0) << "the loaded bitmap was not deleted";
    EXPECT_EQ(log.size(), 2u);
}

TEST(CommandTest, ACopyHoldsABitmapOfItsOwn) {
    CommandC command;
    command.SetId("Copied");
    command.SetBitmap(platform::CreateBitmap(3, 3));
    {
        // The copy constructor gives the copy a different bitmap of the same size, so destroying
        // the copy leaves the original's bitmap alive.
        CommandC copy(command);
        EXPECT_STREQ(copy.GetId(), "Copied");
        EXPECT_NE(copy.GetBitmap(), command.GetBitmap());
        EXPECT_EQ(platform::GetBitmapSize(copy.GetBitmap()).cx, 3);
    }
    EXPECT_EQ(platform::GetBitmapSize(command.GetBitmap()).cx, 3);
}

TEST(CommandTest, PlainTextHelpersBuildTheStringsInTheHost) {
    CommandC command;
    SetCmdText(&command, "text");
    SetCmdTooltip(&command, "tip");
    AddCmdItem(&command, "b", -1);
    // Position 0 puts a ahead of b.
    AddCmdItem(&command, "a", 0);
    // A null command is ignored.
    SetCmdText(nullptr, "ignored");
    EXPECT_EQ(command.GetText(), "text");
    EXPECT_EQ(command.GetToolTip(), "tip");
    EXPECT_EQ(Items(command), (std::vector<std::string>{"a", "b"}));
}

TEST(PointerSetTest, ListsWithoutOwning) {
    CommandC one;
    CommandC two;
    CommandPointerSetC commands;
    EXPECT_EQ(commands.GetSize(), 0);
    commands.AddCommand(&one);
    commands.AddCommand(&two);
    ASSERT_EQ(commands.GetSize(), 2);
    // Indexing returns the stored pointers in insertion order.
    EXPECT_EQ(commands[1], &two);
    commands.Clear();
    EXPECT_EQ(commands.GetSize(), 0);

    ControlPointerSetC controls;
    // A null pointer is stored as an entry, not skipped.
    controls.AddControl(nullptr);
    EXPECT_EQ(controls.GetSize(), 1);
    EXPECT_EQ(controls[0], nullptr);
}

}  // namespace

}  // namespace host
