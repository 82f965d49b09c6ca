// The stand-in runtime's own promises, each from the runtime's documentation, checked
// through the loader's functions as kivaro.exe uses them. Needs the driver
// (tests/windows/stand-in.test.js starts it and this program); what only the driver
// can see (violations, strings left unfreed, recorded calls) that test checks.
#include "test_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivaro::stand_in::testing {
namespace {

// A page that says it is there and echoes every message it is sent.
const std::string echo_page = R"(<!doctype html><title>echo</title><script>
  chrome.webview.addEventListener('message', (event) => chrome.webview.postMessage({ echo: event.data }));
  chrome.webview.postMessage('ready');
</script>)";

// Gives a test its own view on a single-threaded apartment. The assertions in SetUp are fatal, so
// when COM or the view cannot be set up the test body is skipped and need not check either again.
class StandIn : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_TRUE(view.create());
  }
  void TearDown() override { CoUninitialize(); }
  TestView view;
};

// Tells a late completion from an early one by a flag that is true just while the creating call is
// on the stack. The handler copies the flag and its thread number, and both are compared once the
// loop has delivered the completion. The environment goes first because the controller is created
// from it.
TEST(StandInLoader, CompletionsRunLaterOnTheCreatingThreadFromItsLoop) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    // The block ends before CoUninitialize, so the window and the COM pointers declared in it are
    // gone while the apartment still exists.
    TestWindow window;
    bool inside_call = true;
    DWORD environment_thread = 0;
    bool environment_inside_call = false;
    ComPtr<ICoreWebView2Environment> environment;
    auto created = event_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [&](HRESULT result, ICoreWebView2Environment* made) {
          // Inside the handlers the checks are EXPECT: a failing ASSERT returns without a value,
          // which a function that returns an HRESULT cannot do.
          EXPECT_EQ(result, S_OK);
          environment_thread = GetCurrentThreadId();
          environment_inside_call = inside_call;
          environment = made;
          return S_OK;
        });
    ASSERT_EQ(CreateCoreWebView2EnvironmentWithOptions(nullptr, L"C:\\stand-in-test", nullptr,
                                                       created.Get()),
              S_OK);
    // Lowered before the loop first runs. A handler called from within the creating call would
    // have copied true, and one called from the loop copies false.
    inside_call = false;
    ASSERT_TRUE(run_loop_until([&] { return environment != nullptr; }));
    EXPECT_EQ(environment_thread, GetCurrentThreadId());
    EXPECT_FALSE(environment_inside_call);

    // Raised again for the second call; left false, it would make the controller's check pass even
    // for a completion inside the call.
    inside_call = true;
    DWORD controller_thread = 0;
    bool controller_inside_call = false;
    ComPtr<ICoreWebView2Controller> controller;
    auto controller_created =
        event_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            [&](HRESULT result, ICoreWebView2Controller* made) {
              EXPECT_EQ(result, S_OK);
              controller_thread = GetCurrentThreadId();
              controller_inside_call = inside_call;
              controller = made;
              return S_OK;
            });
    ASSERT_EQ(environment->CreateCoreWebView2Controller(window.handle(), controller_created.Get()),
              S_OK);
    inside_call = false;
    ASSERT_TRUE(run_loop_until([&] { return controller != nullptr; }));
    EXPECT_EQ(controller_thread, GetCurrentThreadId());
    EXPECT_FALSE(controller_inside_call);
    EXPECT_EQ(controller->Close(), S_OK);
  }
  CoUninitialize();
}

// The window goes before the call, or while the creation is under way (the driver
// cannot answer before this thread's loop runs again).
class DestroyedWindows : public ::testing::TestWithParam<bool> {};

// With false the window is destroyed before the call, with true between the call and the first run
// of the loop. Both expect the same outcome: the call itself returns S_OK, and the failure arrives
// later through the handler, with a null controller.
TEST_P(DestroyedWindows, GetNoControllerButAFailureLater) {
  const bool during_creation = GetParam();
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    TestView view;
    ASSERT_TRUE(view.create());
    TestWindow parent;
    // Read while the window exists, so the false case can still pass the handle of a window that
    // is gone.
    const HWND handle = parent.handle();
    if (!during_creation) {
      parent.destroy();
    }
    bool completed = false;
    HRESULT outcome = S_OK;
    auto created = event_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [&](HRESULT result, ICoreWebView2Controller* made) {
          outcome = result;
          completed = true;
          EXPECT_EQ(made, nullptr);
          return S_OK;
        });
    ASSERT_EQ(view.environment->CreateCoreWebView2Controller(handle, created.Get()), S_OK);
    // For the true case this is the moment the window goes. No loop has run since the call, so the
    // creation cannot have completed yet, which the next check confirms.
    parent.destroy();
    EXPECT_FALSE(completed) << "completed inside the call";
    ASSERT_TRUE(run_loop_until([&] { return completed; }));
    // Any failure code will do. The outcome starts as S_OK, so the handler has to have stored a
    // failure for this to pass.
    EXPECT_TRUE(FAILED(outcome));
  }
  CoUninitialize();
}

// Bool() gives false and true, so the test runs once for each moment of destruction.
INSTANTIATE_TEST_SUITE_P(StandInLoader, DestroyedWindows, ::testing::Bool());

TEST_F(StandIn, PageComesFromTheHostAndMessagesGoBothWays) {
  view.serve({{L"echo.html", echo_page}});
  ASSERT_TRUE(view.load(L"echo.html"));
  EXPECT_TRUE(view.last_navigation_succeeded);
  // The page adds its listener before it posts "ready", so a message sent after this wait cannot
  // reach a page that is not listening yet.
  ASSERT_TRUE(view.wait_for_message(LR"("ready")"));
  // Messages are compared as JSON text. The page receives {"number":7} as an object and wraps it,
  // which gives {"echo":{"number":7}}; the string sent below comes back in quotes, as
  // {"echo":"text"}.
  ASSERT_EQ(view.view->PostWebMessageAsJson(LR"({"number":7})"), S_OK);
  EXPECT_TRUE(view.wait_for_message(LR"({"echo":{"number":7}})"));
  ASSERT_EQ(view.view->PostWebMessageAsString(L"text"), S_OK);
  EXPECT_TRUE(view.wait_for_message(LR"({"echo":"text"})"));
  ASSERT_FALSE(view.requested.empty());
  EXPECT_EQ(view.requested.front(), std::wstring{site} + L"echo.html");
}

// Where as_string is a failure, string is null and the test does not compare it.
struct MessageCase {
  const char* posted;    // what the page posts, as script
  const wchar_t* json;   // what get_WebMessageAsJson gives
  HRESULT as_string;     // what TryGetWebMessageAsString returns
  const wchar_t* string; // and gives, when it succeeds
};

class MessageArguments : public StandIn, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageArguments, SayWhatThePageSentAndWhichDocumentSentIt) {
  const MessageCase& sent = GetParam();
  // No case expects E_FAIL, so a result the handler did not store cannot pass for a right one.
  HRESULT as_string = E_FAIL;
  std::wstring string;
  std::wstring json;
  std::wstring source;
  bool received = false;
  EventRegistrationToken token{};
  // Added before the page is loaded, because the page posts its message as soon as its script is
  // parsed.
  ASSERT_EQ(view.view->add_WebMessageReceived(
                event_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                    IID_ICoreWebView2WebMessageReceivedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* arguments) {
                      LPWSTR text = nullptr;
                      as_string = arguments->TryGetWebMessageAsString(&text);
                      string = take(text);
                      LPWSTR as_json = nullptr;
                      EXPECT_EQ(arguments->get_WebMessageAsJson(&as_json), S_OK);
                      json = take(as_json);
                      LPWSTR sender = nullptr;
                      EXPECT_EQ(arguments->get_Source(&sender), S_OK);
                      source = take(sender);
                      // A flag of its own marks the arrival, since an empty string is a valid
                      // result: the case that posts '' ends with string empty and as_string S_OK.
                      received = true;
                      return S_OK;
                    })
                    .Get(),
                &token),
            S_OK);
  // The case's script is pasted into the call as it stands, so 42 becomes
  // chrome.webview.postMessage(42). The address carries a query to show that get_Source keeps it.
  view.serve(
      {{L"post.html?page", std::string{"<!doctype html><script>chrome.webview.postMessage("} +
                               sent.posted + ");</script>"}});
  ASSERT_TRUE(view.load(L"post.html?page"));
  ASSERT_TRUE(run_loop_until([&] { return received; }));
  EXPECT_EQ(json, sent.json);
  EXPECT_EQ(as_string, sent.as_string);
  // The expected string is null for the failing cases, and comparing a std::wstring with a null
  // pointer is undefined.
  if (SUCCEEDED(sent.as_string)) {
    EXPECT_EQ(string, sent.string);
  }
  EXPECT_EQ(source, std::wstring{site} + L"post.html?page");
}

// A message reads as a string just when the page posted one, the empty string included. The
// object, the number, null and the array give E_INVALIDARG there, while their JSON text is still
// available; the array shows that a string inside another value does not count.
INSTANTIATE_TEST_SUITE_P(
    StandIn, MessageArguments,
    ::testing::Values(MessageCase{R"('plain')", LR"("plain")", S_OK, L"plain"},
                      MessageCase{R"('')", LR"("")", S_OK, L""},
                      MessageCase{R"({ a: '<b>' })", LR"({"a":"<b>"})", E_INVALIDARG, nullptr},
                      MessageCase{R"(42)", L"42", E_INVALIDARG, nullptr},
                      MessageCase{R"(null)", L"null", E_INVALIDARG, nullptr},
                      MessageCase{R"(['x'])", LR"(["x"])", E_INVALIDARG, nullptr}));

TEST_F(StandIn, SourceIsTheCurrentDocumentsAddress) {
  view.serve({{L"first.html", echo_page}, {L"second.html#part", echo_page}});
  ASSERT_TRUE(view.load(L"first.html"));
  LPWSTR source = nullptr;
  ASSERT_EQ(view.view->get_Source(&source), S_OK);
  EXPECT_EQ(take(source), std::wstring{site} + L"first.html");
}

// A page that fetches the address it is sent and says when the fetch has ended.
const std::string fetch_page = R"(<!doctype html><title>fetch</title><script>
  chrome.webview.addEventListener('message', async (event) => {
    const outcome = await fetch(event.data).then(() => 'answered', () => 'failed');
    chrome.webview.postMessage({ fetched: event.data, outcome });
  });
  chrome.webview.postMessage('ready');
</script>)";

struct FilterCase {
  const wchar_t* filter;
  const wchar_t* path;
  bool raised;
};

class ResourceFilters : public StandIn, public ::testing::WithParamInterface<FilterCase> {};

// The page fetches the address; the handler sees it or not, and either way the
// request goes on to the network, where nothing answers.
TEST_P(ResourceFilters, RaiseTheEventOnlyForAddressesTheyMatch) {
  const FilterCase& filter = GetParam();
  view.serve({{L"start.html", fetch_page}});
  // All resource contexts are admitted, so the address pattern alone decides whether the event is
  // raised.
  ASSERT_EQ(view.view->AddWebResourceRequestedFilter(filter.filter,
                                                     COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
            S_OK);
  ASSERT_TRUE(view.load(L"start.html"));
  ASSERT_TRUE(view.wait_for_message(LR"("ready")"));
  const std::wstring target = std::wstring{L"http://elsewhere.test/"} + filter.path;
  ASSERT_EQ(view.view->PostWebMessageAsString(target.c_str()), S_OK);
  ASSERT_TRUE(view.wait_for_message(LR"({"fetched":")" + target + LR"(","outcome":"failed"})"));
  bool seen = false;
  // The whole list is searched, because the page's own address is requested before the fetched
  // one.
  for (const auto& address : view.requested) {
    seen = seen || address == target;
  }
  EXPECT_EQ(seen, filter.raised);
}

INSTANTIATE_TEST_SUITE_P(
    StandIn, ResourceFilters,
    ::testing::Values(FilterCase{L"http://elsewhere.test/*", L"a/b.txt", true},
                      FilterCase{L"http://elsewhere.test/a/*", L"b/c.txt", false},
                      FilterCase{L"*.txt", L"a/b.txt", true},
                      FilterCase{L"*.txt", L"a/b.txt?x", false},
                      FilterCase{L"http://elsewhere.test/?.txt", L"a.txt", true},
                      FilterCase{L"http://elsewhere.test/?.txt", L"ab.txt", false},
                      FilterCase{L"http://other.test/*", L"a.txt", false}));

// The id ties events together: a redirect keeps the id of the navigation it belongs to, while a
// reload gets a new one.
struct Navigation {
  std::wstring uri;
  bool redirected;
  UINT64 id;
};

// Records every NavigationStarting (or FrameNavigationStarting) and cancels those
// whose address contains `refused`.
ComPtr<ICoreWebView2NavigationStartingEventHandler>
navigation_recorder(std::vector<Navigation>& seen, std::wstring refused) {
  // The list is captured by reference, so it has to outlive the navigations the handler sees. The
  // refused text is captured by value, since the parameter ends when this function returns.
  return event_handler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [&seen, refused](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* arguments) {
        LPWSTR uri = nullptr;
        EXPECT_EQ(arguments->get_Uri(&uri), S_OK);
        Navigation navigation{take(uri), false, 0};
        BOOL redirected = FALSE;
        EXPECT_EQ(arguments->get_IsRedirected(&redirected), S_OK);
        navigation.redirected = redirected != FALSE;
        EXPECT_EQ(arguments->get_NavigationId(&navigation.id), S_OK);
        seen.push_back(navigation);
        // The emptiness check matters: searching for an empty text succeeds at position 0, so
        // without it a recorder meant to refuse nothing would cancel every navigation.
        if (!refused.empty() && navigation.uri.find(refused) != std::wstring::npos) {
          return arguments->put_Cancel(TRUE);
        }
        return S_OK;
      });
}

// Follows one list through a plain load, a reload and a redirect, which add one, one and two
// entries, so the size grows from 1 to 2 to 4. The sizes are asserted before the entries are read,
// because an index past the end would be undefined.
TEST_F(StandIn, NavigationStartingComesForEveryTopLevelNavigationReloadsAndRedirectsToo) {
  std::vector<Navigation> seen;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_NavigationStarting(navigation_recorder(seen, L"").Get(), &token), S_OK);
  // The entry for moved holds a status and a target in place of a page, and loading it leads to
  // the third address, which therefore has to be served too.
  view.serve({{L"start.html", echo_page},
              {L"moved", "302 http://stand-in.test/start.html?again"},
              {L"start.html?again", echo_page}});
  ASSERT_TRUE(view.load(L"start.html"));
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].uri, std::wstring{site} + L"start.html");
  EXPECT_FALSE(seen[0].redirected);

  // The count is taken before Reload, so the wait ends on the reload's completion and not on that
  // of the first load.
  const int before = view.completed_navigations;
  ASSERT_EQ(view.view->Reload(), S_OK);
  ASSERT_TRUE(run_loop_until([&] { return view.completed_navigations > before; }));
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[1].uri, std::wstring{site} + L"start.html");
  EXPECT_NE(seen[1].id, seen[0].id);

  ASSERT_TRUE(view.load(L"moved"));
  // The redirect gives two events: the first for the address asked for, not marked as redirected,
  // and the second for the target, marked so and under the same id.
  ASSERT_EQ(seen.size(), 4U);
  EXPECT_EQ(seen[2].uri, std::wstring{site} + L"moved");
  EXPECT_FALSE(seen[2].redirected);
  EXPECT_EQ(seen[3].uri, std::wstring{site} + L"start.html?again");
  EXPECT_TRUE(seen[3].redirected);
  EXPECT_EQ(seen[3].id, seen[2].id);
  LPWSTR source = nullptr;
  ASSERT_EQ(view.view->get_Source(&source), S_OK);
  EXPECT_EQ(take(source), std::wstring{site} + L"start.html?again");
}

TEST_F(StandIn, CancelledNavigationNeverLeavesThePage) {
  std::vector<Navigation> seen;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_NavigationStarting(navigation_recorder(seen, L"refused").Get(), &token),
            S_OK);
  view.serve({{L"start.html", echo_page}, {L"refused.html", echo_page}});
  ASSERT_TRUE(view.load(L"start.html"));
  // A cancelled navigation still completes, so load returns true; the refusal shows in the success
  // flag, in the absence of a request and in the unchanged source.
  ASSERT_TRUE(view.load(L"refused.html"));
  EXPECT_FALSE(view.last_navigation_succeeded);
  for (const auto& address : view.requested) {
    EXPECT_NE(address, std::wstring{site} + L"refused.html");
  }
  LPWSTR source = nullptr;
  ASSERT_EQ(view.view->get_Source(&source), S_OK);
  EXPECT_EQ(take(source), std::wstring{site} + L"start.html");
}

// Two recorders keep page and frame navigations apart. The one for the page refuses nothing, so a
// frame that stays unloaded was stopped by the frame event's cancel.
TEST_F(StandIn, FrameNavigationStartingComesForFramesAndItsCancelIsHonoured) {
  std::vector<Navigation> top;
  std::vector<Navigation> frames;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_NavigationStarting(navigation_recorder(top, L"").Get(), &token), S_OK);
  ASSERT_EQ(
      view.view->add_FrameNavigationStarting(navigation_recorder(frames, L"refused").Get(), &token),
      S_OK);
  view.serve({{L"framed.html", R"(<!doctype html><iframe src="inner.html"></iframe>
                 <iframe src="refused.html"></iframe>)"},
              {L"inner.html", "<!doctype html><p>inner"},
              {L"refused.html", "<!doctype html><p>refused"}});
  ASSERT_TRUE(view.load(L"framed.html"));
  ASSERT_TRUE(run_loop_until([&] { return frames.size() >= 2; }));
  EXPECT_EQ(top.size(), 1U);
  // The events come before the requests they allow. The extra time lets the request for inner.html
  // arrive, and would also let one for refused.html show itself if the cancel had no effect.
  run_loop_for(std::chrono::milliseconds(300));
  bool inner_requested = false;
  bool refused_requested = false;
  for (const auto& address : view.requested) {
    inner_requested = inner_requested || address == std::wstring{site} + L"inner.html";
    refused_requested = refused_requested || address == std::wstring{site} + L"refused.html";
  }
  EXPECT_TRUE(inner_requested);
  EXPECT_FALSE(refused_requested);
}

// One page serves both cases: it holds a link that opens a new window and a listener that runs the
// case's script.
struct OpeningCase {
  const char* script; // run by the page when the host sends any message
  const wchar_t* uri;
};

class NewWindows : public StandIn, public ::testing::WithParamInterface<OpeningCase> {};

// Handled, so no window stays open: the driver's test checks that none did.
TEST_P(NewWindows, AreRequestedOfTheHostAndHandledByIt) {
  const OpeningCase& opening = GetParam();
  std::vector<std::wstring> requested;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_NewWindowRequested(
                event_handler<ICoreWebView2NewWindowRequestedEventHandler>(
                    IID_ICoreWebView2NewWindowRequestedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* arguments) {
                      LPWSTR uri = nullptr;
                      EXPECT_EQ(arguments->get_Uri(&uri), S_OK);
                      requested.push_back(take(uri));
                      // The result of put_Handled is also the handler's own result.
                      return arguments->put_Handled(TRUE);
                    })
                    .Get(),
                &token),
            S_OK);
  view.serve(
      {{L"opener.html",
        std::string{R"(<!doctype html><a href="http://away.test/link" target="_blank">away</a>
      <script>chrome.webview.addEventListener('message', () => { )"} +
            opening.script + R"( }); chrome.webview.postMessage('ready');</script>)"}});
  ASSERT_TRUE(view.load(L"opener.html"));
  ASSERT_TRUE(view.wait_for_message(LR"("ready")"));
  // The page ignores the content of the message; its arrival alone runs the script.
  ASSERT_EQ(view.view->PostWebMessageAsJson(L"1"), S_OK);
  ASSERT_TRUE(run_loop_until([&] { return !requested.empty(); }));
  EXPECT_EQ(requested.front(), opening.uri);
}

// The two ways a page opens a window: a call from script, and a click on a link whose target is
// _blank. Their addresses differ, so one case's request cannot pass for the other's.
INSTANTIATE_TEST_SUITE_P(StandIn, NewWindows,
                         ::testing::Values(OpeningCase{"window.open('http://away.test/opened');",
                                                       L"http://away.test/opened"},
                                           OpeningCase{"document.querySelector('a').click();",
                                                       L"http://away.test/link"}));

TEST_F(StandIn, HandlersRunOneAtATimeInOrderUnderTheNamedEvent) {
  std::vector<std::wstring> order;
  // Starts true and is combined with and, so a single handler that finds the event unset or absent
  // leaves it false for good.
  bool marked_inside = true;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_WebMessageReceived(
                event_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                    IID_ICoreWebView2WebMessageReceivedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* arguments) {
                      LPWSTR json = nullptr;
                      EXPECT_EQ(arguments->get_WebMessageAsJson(&json), S_OK);
                      order.push_back(take(json));
                      // Opened anew by name in each call, as another process would do it. The wait
                      // of zero milliseconds reads the state without blocking, and since the event
                      // is manual-reset, reading does not clear it.
                      HANDLE running =
                          OpenEventW(SYNCHRONIZE, FALSE, L"Local\\KivaroStandInHandlerRunning");
                      marked_inside = marked_inside && running != nullptr &&
                                      WaitForSingleObject(running, 0) == WAIT_OBJECT_0;
                      if (running != nullptr) {
                        CloseHandle(running);
                      }
                      return S_OK;
                    })
                    .Get(),
                &token),
            S_OK);
  view.serve({{L"count.html", R"(<!doctype html><script>
      for (let n = 1; n <= 20; n++) chrome.webview.postMessage(n);</script>)"}});
  ASSERT_TRUE(view.load(L"count.html"));
  ASSERT_TRUE(run_loop_until([&] { return order.size() >= 20; }));
  // The page counts from 1 and the list from 0, so entry 0 has to be "1" and entry 19 has to be
  // "20". A lost, repeated or swapped message shifts an entry and fails here.
  for (std::size_t index = 0; index < order.size(); ++index) {
    EXPECT_EQ(order[index], std::to_wstring(index + 1));
  }
  EXPECT_TRUE(marked_inside);
  // Outside the handlers the event has to exist still, because the session keeps it open, but be
  // unset, so the wait times out.
  HANDLE running = OpenEventW(SYNCHRONIZE, FALSE, L"Local\\KivaroStandInHandlerRunning");
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(WaitForSingleObject(running, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(running);
}

TEST_F(StandIn, AfterCloseNoHandlerRuns) {
  view.serve({{L"ticking.html", R"(<!doctype html><script>
      setInterval(() => chrome.webview.postMessage('tick'), 30);</script>)"}});
  ASSERT_TRUE(view.load(L"ticking.html"));
  // A first tick proves that the page's timer runs; without it, silence after Close would prove
  // nothing.
  ASSERT_TRUE(view.wait_for_message(LR"("tick")"));
  ASSERT_EQ(view.controller->Close(), S_OK);
  // Taken before the loop runs again, so a tick delivered after Close raises the count.
  const std::size_t at_close = view.messages().size();
  // At one tick in 30 milliseconds, half a second leaves room for about 16 messages.
  run_loop_for(std::chrono::milliseconds(500));
  EXPECT_EQ(view.messages().size(), at_close);
  // The view pointer outlives Close, and a call on it reports failure through its result.
  EXPECT_TRUE(FAILED(view.view->Navigate(L"http://stand-in.test/ticking.html")));
}

// The driver's test finds each of these calls among its records.
TEST_F(StandIn, ControllerCallsReachTheDriver) {
  EXPECT_EQ(view.controller->put_Bounds(RECT{0, 0, 320, 200}), S_OK);
  EXPECT_EQ(view.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), S_OK);
  EXPECT_EQ(view.controller->NotifyParentWindowPositionChanged(), S_OK);
  RECT bounds{};
  // The bounds are read back from the controller. With the left and top edges at 0, right and
  // bottom equal the width and height that were put.
  ASSERT_EQ(view.controller->get_Bounds(&bounds), S_OK);
  EXPECT_EQ(bounds.right, 320);
  EXPECT_EQ(bounds.bottom, 200);
}

// A string kept past Close is reported to the driver as not freed; its test finds
// the report, and then none outstanding once the string is freed.
TEST_F(StandIn, StringsNotYetFreedAreReportedAtClose) {
  view.serve({{L"start.html", echo_page}});
  ASSERT_TRUE(view.load(L"start.html"));
  LPWSTR kept = nullptr;
  ASSERT_EQ(view.view->get_Source(&kept), S_OK);
  ASSERT_EQ(view.controller->Close(), S_OK);
  // Freed after Close on purpose: the report made at Close has to count this string as
  // outstanding, and the free then brings the count down again.
  CoTaskMemFree(kept);
}

// On purpose: the driver's test expects exactly this one violation.
TEST_F(StandIn, AMessageLoopInsideAHandlerIsAViolation) {
  bool ran = false;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_WebMessageReceived(
                event_handler<ICoreWebView2WebMessageReceivedEventHandler>(
                    IID_ICoreWebView2WebMessageReceivedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) {
                      // The loop below runs in the first call alone, even if the handler is called
                      // again.
                      if (!ran) {
                        ran = true;
                        // Puts at least one message in the queue. With nothing to take,
                        // PeekMessageW would return at once and the watch would see no loop.
                        PostMessageW(view.window.handle(), WM_NULL, 0, 0);
                        MSG message{};
                        // PM_REMOVE is what the watch looks for. The loop may take several
                        // messages, but the session reports just the first within one handler,
                        // which keeps the violations at one.
                        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
                          DispatchMessageW(&message);
                        }
                      }
                      return S_OK;
                    })
                    .Get(),
                &token),
            S_OK);
  view.serve(
      {{L"once.html", R"(<!doctype html><script>chrome.webview.postMessage('nested');</script>)"}});
  ASSERT_TRUE(view.load(L"once.html"));
  ASSERT_TRUE(run_loop_until([&] { return ran; }));
}

TEST_F(StandIn, PermissionRequestsGetTheHostsDecision) {
  std::wstring asked_for;
  // Starts as a kind the driver is not asked for, so the check for geolocation passes just when
  // the handler has read the kind.
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_PermissionRequested(
                event_handler<ICoreWebView2PermissionRequestedEventHandler>(
                    IID_ICoreWebView2PermissionRequestedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* arguments) {
                      LPWSTR uri = nullptr;
                      EXPECT_EQ(arguments->get_Uri(&uri), S_OK);
                      asked_for = take(uri);
                      EXPECT_EQ(arguments->get_PermissionKind(&kind), S_OK);
                      return arguments->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
                    })
                    .Get(),
                &token),
            S_OK);
  view.serve({{L"start.html", echo_page}});
  ASSERT_TRUE(view.load(L"start.html"));
  // The driver raises the request and answers with the decision, so the handler's DENY has to
  // travel back to it. On failure the whole answer is printed.
  const std::string answer = ask_driver(
      R"({"type":"hook","hook":"requestPermission","kind":"GEOLOCATION","uri":"http://stand-in.test/start.html"})");
  EXPECT_NE(answer.find(R"("result":"DENY")"), std::string::npos) << answer;
  EXPECT_EQ(asked_for, std::wstring{site} + L"start.html");
  EXPECT_EQ(kind, COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION);
}

// Pairs the hook that ends a process with the kind of failure the host should be told of.
struct FailureCase {
  const char* hook;
  COREWEBVIEW2_PROCESS_FAILED_KIND kind;
};

class ProcessFailures : public StandIn, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProcessFailures, AreRaisedWhenTheDriverEndsAProcess) {
  // Failures are collected in a list and the first one is compared, so later ones do not disturb
  // the result.
  std::vector<COREWEBVIEW2_PROCESS_FAILED_KIND> failures;
  EventRegistrationToken token{};
  ASSERT_EQ(view.view->add_ProcessFailed(
                event_handler<ICoreWebView2ProcessFailedEventHandler>(
                    IID_ICoreWebView2ProcessFailedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* arguments) {
                      COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                      EXPECT_EQ(arguments->get_ProcessFailedKind(&kind), S_OK);
                      failures.push_back(kind);
                      return S_OK;
                    })
                    .Get(),
                &token),
            S_OK);
  view.serve({{L"start.html", echo_page}});
  ASSERT_TRUE(view.load(L"start.html"));
  // The hook's answer is not looked at; the test waits for the event itself, which may arrive
  // later through the loop.
  ask_driver(std::string{R"({"type":"hook","hook":")"} + GetParam().hook + R"("})");
  ASSERT_TRUE(run_loop_until([&] { return !failures.empty(); }));
  EXPECT_EQ(failures.front(), GetParam().kind);
}

// The browser's end comes last: the driver starts another browser for later views.
INSTANTIATE_TEST_SUITE_P(
    StandIn, ProcessFailures,
    ::testing::Values(
        FailureCase{"endPageProcess", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED},
        FailureCase{"endBrowserProcess", COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED}));

} // namespace
} // namespace kivaro::stand_in::testing
