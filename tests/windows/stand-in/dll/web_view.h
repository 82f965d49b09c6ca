// The web view: ICoreWebView2 and its versions up to ICoreWebView2_22 in one object,
// as the runtime offers them. What it is asked goes to the driver; what the driver
// reports is raised to the program's handlers on the environment's thread, from its
// message loop. After Close no handler runs.
#pragma once

#include "handler_list.h"
#include "object_support.h"
#include "session.h"

#include <WebView2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivaro::stand_in {

// Each of these interfaces inherits the version before it, so naming ICoreWebView2_22 alone brings
// in the whole chain. In return every pure virtual method of the chain needs an override here, or
// the class stays abstract and can't be created; that is why no entry can be dropped from the long
// list of members the program doesn't use. receive and close are plain C++ methods, out of reach
// for a program that holds only an interface pointer.
class WebView final : public ComObject<ICoreWebView2_22> {
public:
  // The session is shared: as long as session_ holds its pointer, the session outlives the
  // program's last use of this view. Taking the pointer by value lets the caller either keep its
  // own share or move it in.
  explicit WebView(std::shared_ptr<Session> session);

  // From the controller: what the driver sends about this view.
  void receive(const Session::Json& message);
  // Closing doesn't end the object's life, which the COM reference count decides. The program may
  // still hold pointers and call methods afterwards, so closed_ has to remain readable after this
  // call.
  void close();

  // By the COM rule for out parameters the caller gets a reference of its own and releases it.
  // Handing out the bare pointer without an AddRef would let that Release use up the reference
  // settings_ owns.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  // The caller frees the string with CoTaskMemFree, so it must be a separate CoTaskMemAlloc copy.
  // A pointer into source_ would be freed by the wrong allocator and could dangle once source_
  // changes.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  // Success here means only that the request was taken. How the load went is learned later, from
  // NavigationStarting and then NavigationCompleted, so a caller mustn't treat S_OK as a loaded
  // page.
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  // In WebView2 the script applies to documents created later, not to the one already shown, so it
  // has to be added before the Navigate it is meant for. The handler receives an id for the
  // script, and a caller that relies on the script waits for that handler before navigating.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  // The handler gets the result as JSON text, not as the bare value: a script that yields the
  // string ok is reported as "ok" with its quotes, and one that yields undefined is reported as
  // null.
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  // The text is parsed as JSON before the page sees it, so {"a":1} arrives as an object with a
  // member a. PostWebMessageAsString delivers the same characters as one string, which the page
  // would have to parse itself.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  // Registering a WebResourceRequested handler isn't enough to be called: the event is for
  // requests that match a filter, so a program needs both this call and add_WebResourceRequested.
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  // A filter is identified by its text and context together. Passing the same URI with another
  // context names a different filter.
  HRESULT STDMETHODCALLTYPE
  RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  // Filter records a URI and a context but no source kinds, and filtered takes no such argument
  // either, so the choice made for a request can't depend on what was passed in sources.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS sources) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS sources) override;

// Writes the add and remove pair of one event. For NavigationStarting, the paste gives
// add_NavigationStarting, whose whole body is a call to navigation_starting_.add. The list's
// HRESULT goes back unchanged, so null handlers and unknown tokens are the list's business.
// Neither method looks at closed_, so both reach the list after close too. A token means something
// only to the list that issued it.
#define KIVARO_STAND_IN_EVENT(name, handler_type, list)                                            \
  HRESULT STDMETHODCALLTYPE add_##name(handler_type* handler, EventRegistrationToken* token)       \
      override {                                                                                   \
    return list.add(handler, token);                                                               \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken token) override {                 \
    return list.remove(token);                                                                     \
  }
  // The first two events share one handler type, so the compiler wouldn't notice if their lists
  // were swapped: the program would get frame navigations as top-level ones. Check the list
  // argument by eye when adding a line.
  KIVARO_STAND_IN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                        navigation_starting_)
  KIVARO_STAND_IN_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                        frame_navigation_starting_)
  KIVARO_STAND_IN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler,
                        navigation_completed_)
  KIVARO_STAND_IN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler,
                        web_message_received_)
  KIVARO_STAND_IN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler,
                        new_window_requested_)
  KIVARO_STAND_IN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler,
                        web_resource_requested_)
  KIVARO_STAND_IN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
  KIVARO_STAND_IN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler,
                        permission_requested_)
  KIVARO_STAND_IN_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler,
                        download_starting_)
#undef KIVARO_STAND_IN_EVENT

  // Everything else the interfaces hold, version by version.
  // ICoreWebView2
  KIVARO_STAND_IN_NOT_IMPLEMENTED(NavigateToString, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ContentLoading, ICoreWebView2ContentLoadingEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ContentLoading, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_SourceChanged, ICoreWebView2SourceChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_SourceChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_HistoryChanged, ICoreWebView2HistoryChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_HistoryChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_FrameNavigationCompleted,
                                  ICoreWebView2NavigationCompletedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_FrameNavigationCompleted, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ScriptDialogOpening,
                                  ICoreWebView2ScriptDialogOpeningEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ScriptDialogOpening, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(RemoveScriptToExecuteOnDocumentCreated, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(CapturePreview, COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT,
                                  IStream*, ICoreWebView2CapturePreviewCompletedHandler*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(CallDevToolsProtocolMethod, LPCWSTR, LPCWSTR,
                                  ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_BrowserProcessId, UINT32*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_CanGoBack, BOOL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_CanGoForward, BOOL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GoBack)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GoForward)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetDevToolsProtocolEventReceiver, LPCWSTR,
                                  ICoreWebView2DevToolsProtocolEventReceiver**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(Stop)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_DocumentTitleChanged,
                                  ICoreWebView2DocumentTitleChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_DocumentTitleChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_DocumentTitle, LPWSTR*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(AddHostObjectToScript, LPCWSTR, VARIANT*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(RemoveHostObjectFromScript, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(OpenDevToolsWindow)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ContainsFullScreenElementChanged,
                                  ICoreWebView2ContainsFullScreenElementChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ContainsFullScreenElementChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_ContainsFullScreenElement, BOOL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_WindowCloseRequested,
                                  ICoreWebView2WindowCloseRequestedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_WindowCloseRequested, EventRegistrationToken)

  // ICoreWebView2_2
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_WebResourceResponseReceived,
                                  ICoreWebView2WebResourceResponseReceivedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_WebResourceResponseReceived, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(NavigateWithWebResourceRequest, ICoreWebView2WebResourceRequest*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_DOMContentLoaded, ICoreWebView2DOMContentLoadedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_DOMContentLoaded, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_CookieManager, ICoreWebView2CookieManager**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_Environment, ICoreWebView2Environment**)

  // ICoreWebView2_3
  KIVARO_STAND_IN_NOT_IMPLEMENTED(TrySuspend, ICoreWebView2TrySuspendCompletedHandler*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(Resume)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_IsSuspended, BOOL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(SetVirtualHostNameToFolderMapping, LPCWSTR, LPCWSTR,
                                  COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(ClearVirtualHostNameToFolderMapping, LPCWSTR)

  // ICoreWebView2_4
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_FrameCreated, ICoreWebView2FrameCreatedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_FrameCreated, EventRegistrationToken)

  // ICoreWebView2_5
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ClientCertificateRequested,
                                  ICoreWebView2ClientCertificateRequestedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ClientCertificateRequested, EventRegistrationToken)

  // ICoreWebView2_6
  KIVARO_STAND_IN_NOT_IMPLEMENTED(OpenTaskManagerWindow)

  // ICoreWebView2_7
  KIVARO_STAND_IN_NOT_IMPLEMENTED(PrintToPdf, LPCWSTR, ICoreWebView2PrintSettings*,
                                  ICoreWebView2PrintToPdfCompletedHandler*)

  // ICoreWebView2_8
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_IsMutedChanged, ICoreWebView2IsMutedChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_IsMutedChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_IsMuted, BOOL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_IsMuted, BOOL)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_IsDocumentPlayingAudioChanged,
                                  ICoreWebView2IsDocumentPlayingAudioChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_IsDocumentPlayingAudioChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_IsDocumentPlayingAudio, BOOL*)

  // ICoreWebView2_9
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_IsDefaultDownloadDialogOpenChanged,
                                  ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_IsDefaultDownloadDialogOpenChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_IsDefaultDownloadDialogOpen, BOOL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(OpenDefaultDownloadDialog)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(CloseDefaultDownloadDialog)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_DefaultDownloadDialogCornerAlignment,
                                  COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_DefaultDownloadDialogCornerAlignment,
                                  COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_DefaultDownloadDialogMargin, POINT*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_DefaultDownloadDialogMargin, POINT)

  // ICoreWebView2_10
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_BasicAuthenticationRequested,
                                  ICoreWebView2BasicAuthenticationRequestedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_BasicAuthenticationRequested, EventRegistrationToken)

  // ICoreWebView2_11
  KIVARO_STAND_IN_NOT_IMPLEMENTED(CallDevToolsProtocolMethodForSession, LPCWSTR, LPCWSTR, LPCWSTR,
                                  ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ContextMenuRequested,
                                  ICoreWebView2ContextMenuRequestedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ContextMenuRequested, EventRegistrationToken)

  // ICoreWebView2_12
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_StatusBarTextChanged,
                                  ICoreWebView2StatusBarTextChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_StatusBarTextChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_StatusBarText, LPWSTR*)

  // ICoreWebView2_13
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_Profile, ICoreWebView2Profile**)

  // ICoreWebView2_14
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ServerCertificateErrorDetected,
                                  ICoreWebView2ServerCertificateErrorDetectedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ServerCertificateErrorDetected, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(ClearServerCertificateErrorActions,
                                  ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler*)

  // ICoreWebView2_15
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_FaviconChanged, ICoreWebView2FaviconChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_FaviconChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_FaviconUri, LPWSTR*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetFavicon, COREWEBVIEW2_FAVICON_IMAGE_FORMAT,
                                  ICoreWebView2GetFaviconCompletedHandler*)

  // ICoreWebView2_16
  KIVARO_STAND_IN_NOT_IMPLEMENTED(Print, ICoreWebView2PrintSettings*,
                                  ICoreWebView2PrintCompletedHandler*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(ShowPrintUI, COREWEBVIEW2_PRINT_DIALOG_KIND)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(PrintToPdfStream, ICoreWebView2PrintSettings*,
                                  ICoreWebView2PrintToPdfStreamCompletedHandler*)

  // ICoreWebView2_17
  KIVARO_STAND_IN_NOT_IMPLEMENTED(PostSharedBufferToScript, ICoreWebView2SharedBuffer*,
                                  COREWEBVIEW2_SHARED_BUFFER_ACCESS, LPCWSTR)

  // ICoreWebView2_18
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_LaunchingExternalUriScheme,
                                  ICoreWebView2LaunchingExternalUriSchemeEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_LaunchingExternalUriScheme, EventRegistrationToken)

  // ICoreWebView2_19
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_MemoryUsageTargetLevel,
                                  COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_MemoryUsageTargetLevel,
                                  COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL)

  // ICoreWebView2_20
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_FrameId, UINT32*)

  // ICoreWebView2_21
  KIVARO_STAND_IN_NOT_IMPLEMENTED(ExecuteScriptWithResult, LPCWSTR,
                                  ICoreWebView2ExecuteScriptWithResultCompletedHandler*)

  // ICoreWebView2_22

private:
  struct Filter {
    // A wildcard pattern such as *.png, not a plain address. It is an owned copy because the
    // LPCWSTR given to the filter methods belongs to the caller and needn't outlive the call.
    std::wstring uri;
    // COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL stands for every kind of resource, so testing this for
    // equality with a request's context isn't enough by itself.
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };

  // Every interface version has its own IID, and the base class is given only the newest one.
  // Since the versions form a single inheritance chain, one pointer serves them all, and accepting
  // an older IID needs no separate object.
  bool answers(REFIID requested) const override;
  // The event is borrowed for the length of the call. Whatever a handler may still use later, for
  // example after taking a deferral, needs its own copy of the data.
  void raise(const Session::Json& event);
  // The outcome is taken by value so that it can be completed or moved on without changing the
  // caller's object, while the event it belongs to is only read.
  void decide(const Session::Json& event, Session::Json outcome);
  // Here uri is the address of an actual request, whereas Filter::uri is a pattern.
  // matches_wildcard takes the pattern first, and swapping the two would still compile, since both
  // are wide strings.
  bool filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const;
  // One template serves all events because WebView2 handlers share the shape Invoke(sender,
  // arguments); being a member gives it the view to pass as sender. A handler may remove itself or
  // others while it runs, which changes the very list passed in here, so the walk must not depend
  // on that list staying as it was. The body isn't in this header, so the template can be
  // instantiated only where its definition is visible.
  template <typename Handler, typename Arguments>
  void invoke(const HandlerList<Handler>& handlers, Arguments* arguments);

  // Declared first and therefore destroyed last: whatever the release of the settings or the
  // handler lists sets off, this view's share of the session is still held.
  std::shared_ptr<Session> session_;
  Microsoft::WRL::ComPtr<ICoreWebView2Settings> settings_;
  // A handler can itself lead to close, so a test made once before a round of handlers doesn't
  // cover the later ones in that round.
  bool closed_ = false;
  std::int64_t document_ = 0;
  // WebView2 reports about:blank before the first navigation, so get_Source has a proper answer
  // from the start instead of an empty text.
  std::wstring source_ = L"about:blank";
  // A vector keeps equal entries apart, unlike a set: a filter added twice is held twice, and
  // erasing one entry leaves the other in force.
  std::vector<Filter> filters_;
  HandlerList<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  HandlerList<ICoreWebView2NavigationStartingEventHandler> frame_navigation_starting_;
  // In WebView2 this event also reports failed loads, with the success flag in its arguments, so
  // being called doesn't mean that the page arrived.
  HandlerList<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  // Carries messages from the page to the program, the opposite direction to the two
  // PostWebMessage methods.
  HandlerList<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_;
  HandlerList<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_;
  // The one list here whose event also depends on filters_; an empty filter list means its
  // handlers have nothing to be called for.
  HandlerList<ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested_;
  HandlerList<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  HandlerList<ICoreWebView2PermissionRequestedEventHandler> permission_requested_;
  HandlerList<ICoreWebView2DownloadStartingEventHandler> download_starting_;
};

} // namespace kivaro::stand_in
