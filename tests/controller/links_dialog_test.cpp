// The Links dialog on a parsed page with links on three servers, driven as a person would.
#include "controller/dlg_links.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/download_options.h"
#include "controller/open_in_new_browser.h"
#include "engine/crawl/crawl_options.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "engine/util/registry_values.h"
#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/controller/dialog_input.h"
#include "tests/support/http_test_server.h"

using namespace dialog_input;

namespace {

using controller::ShowLinksDlgC;
using platform::TreeItemHandle;
using platform::WindowHandle;
using Dlg = ShowLinksDlgC;

constexpr char kPage[] = "http://a.example/index.html";
constexpr char kPageText[] =
    "<html><body>"
    "<a href='http://a.example/one.jpg'>1</a><a href='http://a.example/one.jpg'>1 again</a>"
    "<a href='http://a.example/two.jpg'>2</a><a href='http://a.example/next.html'>next</a>"
    "<a href='http://b.example/pic.jpg'>b</a>"
    "<a href='http://c.example/logout.html'>out</a><a href='http://c.example/all.zip'>zip</a>"
    "<a href='mailto:me@a.example'>mail</a>"
    "</body></html>";

// The rows of a tree, one line each, indented by level.
std::vector<std::string> Rows(WindowHandle tree) {
    const platform::TreeViewC view(tree);
    std::vector<std::string> rows;
    for (TreeItemHandle server = view.GetRootItem(); server != nullptr;
         server = view.GetNextSiblingItem(server)) {
        rows.push_back(view.GetItemText(server));
        for (TreeItemHandle link = view.GetChildItem(server); link != nullptr;
             link = view.GetNextSiblingItem(link)) {
            rows.push_back("  " + view.GetItemText(link));
        }
    }
    return rows;
}

TreeItemHandle FindRow(WindowHandle tree, const std::string& text) {
    const platform::TreeViewC view(tree);
    for (TreeItemHandle server = view.GetRootItem(); server != nullptr;
         server = view.GetNextSiblingItem(server)) {
        if (view.GetItemText(server).rfind(text, 0) == 0) {
            return server;
        }
        for (TreeItemHandle link = view.GetChildItem(server); link != nullptr;
             link = view.GetNextSiblingItem(link)) {
            if (view.GetItemText(link) == text) {
                return link;
            }
        }
    }
    return nullptr;
}

std::vector<std::vector<std::string>> started;

bool RecordStart(const std::vector<std::string>& arguments) {
    started.push_back(arguments);
    return true;
}

class LinksDialogTest : public ::testing::Test {
protected:
    LinksDialogTest() {
        platform::SetUiAgent(&agent);
        controller::SetBrowserStarter(&RecordStart);
        started.clear();
        EXPECT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters", 0));
        std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
        EXPECT_TRUE(parser->Init());
        EXPECT_TRUE(parser->Parse(kPage, kPageText, false, &links, nullptr));
        options.enabledTypes.SetFromString("jpg");
        options.disabledTypes.SetFromString("zip");
        options.ignoredPatterns.Parse("logout");
    }
    ~LinksDialogTest() override {
        controller::SetBrowserStarter(nullptr);
        platform::SetUiAgent(nullptr);
        EXPECT_EQ(agent.Pending(), 0u);
        EXPECT_TRUE(problems.empty()) << problems;
    }

    static void Select(WindowHandle dialog, uint32_t treeId, const std::string& text) {
        const TreeItemHandle row = FindRow(Item(dialog, treeId), text);
        ASSERT_NE(row, nullptr) << text;
        platform::TreeViewC(Item(dialog, treeId)).SelectItem(row);
        platform::PumpPendingMessages(dialog);
    }
    static uint32_t DefaultButton(WindowHandle dialog) {
        return static_cast<uint32_t>(platform::SendMessage(dialog, platform::DM_GETDEFID, 0, 0)) &
               0xFFFFu;
    }
    intptr_t Run(ShowLinksDlgC* dialog) { return dialog->DoModal(); }

    std::unique_ptr<LinkNodeC> links;
    CrawlOptionsC options;
    std::string problems;
    platform::ScriptedUiAgentC agent{[this](const std::string& problem) { problems += problem; }};
};

TEST_F(LinksDialogTest, LinksAreGroupedByServerAndFilteredByOneRule) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_EQ(Rows(Item(dialog, Dlg::kAllTree)),
                  (std::vector<std::string>{
                      "a.example  [3 links]", "  http://a.example/next.html",
                      "  http://a.example/one.jpg", "  http://a.example/two.jpg",
                      "b.example  [1 link]", "  http://b.example/pic.jpg", "c.example  [2 links]",
                      "  http://c.example/all.zip", "  http://c.example/logout.html"}));
        // The zip type and the logout pattern are refused; the emptied server goes.
        EXPECT_EQ(
            Rows(Item(dialog, Dlg::kFilteredTree)),
            (std::vector<std::string>{"a.example  [3 links]", "  http://a.example/next.html",
                                      "  http://a.example/one.jpg", "  http://a.example/two.jpg",
                                      "b.example  [1 link]", "  http://b.example/pic.jpg"}));
        EXPECT_TRUE(platform::IsWindowVisible(Item(dialog, Dlg::kAllTree)));
        EXPECT_FALSE(platform::IsWindowVisible(Item(dialog, Dlg::kFilteredTree)));
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters"), 0u);
}

TEST_F(LinksDialogTest, TheSameServerRuleRemovesOtherServersRows) {
    options.sameServerOnly = true;
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_EQ(
            Rows(Item(dialog, Dlg::kFilteredTree)),
            (std::vector<std::string>{"a.example  [3 links]", "  http://a.example/next.html",
                                      "  http://a.example/one.jpg", "  http://a.example/two.jpg"}));
        TreeItemHandle other = FindRow(Item(dialog, Dlg::kAllTree), "http://b.example/pic.jpg");
        platform::TvItemC item;
        item.mask = platform::TVIF_IMAGE;
        item.item = other;
        platform::SendMessage(Item(dialog, Dlg::kAllTree), platform::TVM_GETITEM, 0,
                              reinterpret_cast<intptr_t>(&item));
        EXPECT_EQ(item.image, controller::kLinkRefused);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

TEST_F(LinksDialogTest, TypedPatternsFilterOnUpdateAndOkGivesThemBack) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        Click(dialog, Dlg::kHideFiltered);
        EXPECT_TRUE(platform::IsWindowVisible(Item(dialog, Dlg::kFilteredTree)));
        Select(dialog, Dlg::kFilteredTree, "http://b.example/pic.jpg");
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://b.example/pic.jpg");
        platform::TypeText(Item(dialog, Dlg::kRequired), "a.example");
        platform::PumpPendingMessages(dialog);
        EXPECT_TRUE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        EXPECT_EQ(DefaultButton(dialog), Dlg::kUpdateLinks);
        Click(dialog, Dlg::kUpdateLinks);
        EXPECT_EQ(
            Rows(Item(dialog, Dlg::kFilteredTree)),
            (std::vector<std::string>{"a.example  [3 links]", "  http://a.example/next.html",
                                      "  http://a.example/one.jpg", "  http://a.example/two.jpg"}));
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        EXPECT_EQ(DefaultButton(dialog), static_cast<uint32_t>(platform::IDOK));
        // The selected row went with its server: the first row is selected.
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://a.example/");
        // Back to all links: the selection follows by address.
        Select(dialog, Dlg::kFilteredTree, "http://a.example/two.jpg");
        Click(dialog, Dlg::kHideFiltered);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://a.example/two.jpg");
        Click(dialog, Dlg::kHideFiltered);
        Click(dialog, platform::IDOK);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    dialog.priority = "big";
    ASSERT_EQ(Run(&dialog), platform::IDOK);
    EXPECT_EQ(dialog.required, "a.example");
    EXPECT_EQ(dialog.skipped, "");  // the edit shows the texts given, not the options
    EXPECT_EQ(dialog.priority, "big");
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters"), 1u);

    // The box comes back checked.
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_EQ(platform::IsDlgButtonChecked(dialog, Dlg::kHideFiltered), platform::BST_CHECKED);
        EXPECT_TRUE(platform::IsWindowVisible(Item(dialog, Dlg::kFilteredTree)));
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC again(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&again), platform::IDCANCEL);
}

TEST_F(LinksDialogTest, OpenStartsABrowserWithTheAddressAsOneArgument) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kOpen)));  // nothing selected
        Select(dialog, Dlg::kAllTree, "http://a.example/next.html");
        EXPECT_TRUE(platform::IsWindowEnabled(Item(dialog, Dlg::kOpen)));
        Click(dialog, Dlg::kOpen);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"http://a.example/next.html"}}));
}

TEST_F(LinksDialogTest, TheAddressMenuAppendsTheSelectedPartToAPatternField) {
    agent.ExpectDialog("Links", [this](WindowHandle dialog) {
        const WindowHandle address = Item(dialog, Dlg::kAddress);
        Select(dialog, Dlg::kAllTree, "http://a.example/one.jpg");
        const intptr_t end = static_cast<intptr_t>(std::string("http://a.example/one.jpg").size());
        // Nothing selected: every item is greyed, choosing one does nothing.
        platform::SendMessage(address, platform::EM_SETSEL, 0, 0);
        agent.ExpectPopupMenu(controller::AddressEditC::kAddSkipped);
        platform::PressKey(address, 0x5D);  // the menu key
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kSkipped), "");
        for (const char* expected : {"jpg", "jpg,jpg"}) {
            platform::SendMessage(address, platform::EM_SETSEL, end - 3, end);
            agent.ExpectPopupMenu(controller::AddressEditC::kAddSkipped);
            platform::PressKey(address, 0x5D);
            platform::PumpPendingMessages(dialog);
            EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kSkipped), expected);
        }
        platform::SetDlgItemText(dialog, Dlg::kPriority, "gif");
        platform::SendMessage(address, platform::EM_SETSEL, end - 3, end);
        agent.ExpectPopupMenu(controller::AddressEditC::kAddPriority);
        platform::PressKey(address, 0x5D);
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kPriority), "gif,jpg");
        EXPECT_TRUE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        Click(dialog, platform::IDOK);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    ASSERT_EQ(Run(&dialog), platform::IDOK);
    EXPECT_EQ(dialog.skipped, "jpg,jpg");
    EXPECT_EQ(dialog.priority, "gif,jpg");
}

TEST_F(LinksDialogTest, ADoubleClickedLinkGetsTheLinksOfItsPageBelowIt) {
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    const std::string more = server.GetUrl("/more.html");
    server.SetResponse("/more.html", test_support::HttpTestResponseC::Ok(
                                         "<a href='/b.jpg'>b</a><a href='/a.zip'>a</a>"
                                         "<a href='mailto:me@a.example'>mail</a>"));
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    ASSERT_TRUE(parser->Init());
    ASSERT_TRUE(parser->Parse(kPage, "<a href='" + more + "'>more</a>", false, &links, nullptr));
    agent.ExpectDialog("Links", [&](WindowHandle dialog) {
        const WindowHandle all = Item(dialog, Dlg::kAllTree);
        Select(dialog, Dlg::kAllTree, more);
        const platform::TreeViewC view(all);
        const TreeItemHandle row = view.GetSelectedItem();
        // The double-click's notification, as the tree sends it for the selected row.
        platform::NotifyHeaderC header;
        header.windowFrom = all;
        header.idFrom = Dlg::kAllTree;
        header.code = platform::NM_DBLCLK;
        platform::SendMessage(dialog, platform::WM_NOTIFY, Dlg::kAllTree,
                              reinterpret_cast<intptr_t>(&header));
        platform::PumpPendingMessages(dialog);
        std::vector<std::string> below;
        for (TreeItemHandle child = view.GetChildItem(row); child != nullptr;
             child = view.GetNextSiblingItem(child)) {
            below.push_back(view.GetItemText(child));
        }
        EXPECT_EQ(below, (std::vector<std::string>{server.GetUrl("/a.zip"), server.GetUrl("/b.jpg"),
                                                   "mailto:me@a.example"}));
        // Filtered: the zip type is refused; the mail link is no file and passes.
        Click(dialog, Dlg::kHideFiltered);
        const platform::TreeViewC filtered(Item(dialog, Dlg::kFilteredTree));
        const TreeItemHandle match = FindRow(filtered.GetWindow(), more);
        ASSERT_NE(match, nullptr);
        const TreeItemHandle only = filtered.GetChildItem(match);  // the first
        ASSERT_NE(only, nullptr);
        EXPECT_EQ(filtered.GetItemText(only), server.GetUrl("/b.jpg"));
        const TreeItemHandle next = filtered.GetNextSiblingItem(only);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(filtered.GetItemText(next), "mailto:me@a.example");
        EXPECT_EQ(filtered.GetNextSiblingItem(next), nullptr);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

TEST(OpenInNewBrowserTest, OnlyWebAddressesAreOpened) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {{"http://a.example/", true},
                 {"HTTPS://a.example/x y", true},
                 {"http://", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"mailto:me@a.example", false},
                 {"-e http://a.example/", false},
                 {"", false}};
    controller::SetBrowserStarter(&RecordStart);
    started.clear();
    for (const auto& c : cases) {
        EXPECT_EQ(controller::OpenInNewBrowser(c.address), c.opened) << c.address;
    }
    controller::SetBrowserStarter(nullptr);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], std::vector<std::string>{"HTTPS://a.example/x y"});
}

}  // namespace
