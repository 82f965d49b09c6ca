/*
 * Fills a task template with a program path and an account, and registers the result with the Task
 * Scheduler. register_reminder_task builds the name and the definition and hands them to the
 * registrar it is given; a failed HRESULT ends as a log line and goes no further. The path and
 * user functions ask Windows about this process, and give an empty string when it cannot say.
 */
#include "reminder_task.h"

#include "kivaro/win32/text.h"

#include <lmcons.h>
#include <oleauto.h>
// The user's account name (GetUserNameExW) is in the security support interface.
#define SECURITY_WIN32
#include <secext.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <memory>
#include <vector>

namespace kivaro::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// One pass over the input, so the ampersands it writes are never escaped a second time.
std::wstring escaped_for_xml(std::wstring_view text) {
  std::wstring escaped;
  for (const wchar_t character : text) {
    switch (character) {
    case L'&':
      escaped += L"&amp;";
      break;
    case L'<':
      escaped += L"&lt;";
      break;
    case L'>':
      escaped += L"&gt;";
      break;
    case L'"':
      escaped += L"&quot;";
      break;
    case L'\'':
      escaped += L"&#39;";
      break;
    default:
      escaped += character;
    }
  }
  return escaped;
}

// The search resumes after the inserted value, so a value that contains the placeholder cannot
// make the loop endless.
void replace_all(std::wstring& text, std::wstring_view placeholder, std::wstring_view value) {
  for (std::size_t at = text.find(placeholder); at != std::wstring::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// A BSTR carries its length in front of its text and must go back through SysFreeString, not
// delete.
struct BstrFree {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using OwnedBstr = std::unique_ptr<OLECHAR, BstrFree>;

OwnedBstr bstr(const std::wstring& text) {
  return OwnedBstr{SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))};
}

} // namespace

std::wstring reminder_task_name(std::wstring_view user_name) {
  return L"Kivaro reminders for " + std::wstring{user_name};
}

std::wstring reminder_task_definition(std::wstring_view program, std::wstring_view account) {
  std::wstring definition{reminder_task_template};
  replace_all(definition, L"{{program}}", escaped_for_xml(program));
  replace_all(definition, L"{{account}}", escaped_for_xml(account));
  return definition;
}

HRESULT SchedulerRegistrar::register_task(const std::wstring& name,
                                          const std::wstring& definition) {
  ComPtr<ITaskService> service;
  HRESULT result =
      CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&service));
  if (FAILED(result)) {
    return result;
  }
  // This computer, as the current user.
  const VARIANT none{};
  result = service->Connect(none, none, none, none);
  if (FAILED(result)) {
    return result;
  }
  const OwnedBstr root = bstr(L"\\");
  ComPtr<ITaskFolder> folder;
  result = service->GetFolder(root.get(), &folder);
  if (FAILED(result)) {
    return result;
  }
  const OwnedBstr task_name = bstr(name);
  const OwnedBstr task_definition = bstr(definition);
  if (!task_name || !task_definition) {
    return E_OUTOFMEMORY;
  }
  ComPtr<IRegisteredTask> registered;
  // The create-or-update flag lets a repeated registration replace the task of that name instead
  // of failing. With the interactive token no password is given, and the task runs only while the
  // user is signed in.
  return folder->RegisterTask(task_name.get(), task_definition.get(), TASK_CREATE_OR_UPDATE, none,
                              none, TASK_LOGON_INTERACTIVE_TOKEN, none, &registered);
}

void register_reminder_task(TaskRegistrar& registrar, ProgramLog& log, std::wstring_view program,
                            std::wstring_view user_name, std::wstring_view account) {
  const HRESULT result = registrar.register_task(reminder_task_name(user_name),
                                                 reminder_task_definition(program, account));
  if (FAILED(result)) {
    log.write("the reminders' task cannot be registered: " + describe_error(result));
  }
}

std::wstring this_program_path() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    // A path that does not fit is cut and the length returned equals the buffer's size, so only a
    // smaller length means a whole path. A path of 300 characters gives 260 at first, then fits
    // the doubled buffer of 520.
    if (length < path.size()) {
      return {path.data(), length};
    }
    path.resize(path.size() * 2);
  }
}

std::wstring this_user_name() {
  std::vector<wchar_t> name(UNLEN + 1);
  DWORD size = static_cast<DWORD>(name.size());
  if (GetUserNameW(name.data(), &size) == FALSE) {
    return {};
  }
  return name.data();
}

// "DOMAIN\name"; the bare name where the system cannot say the domain.
std::wstring this_user_account() {
  // The first call passes no buffer and only asks for the size needed; a size still zero means
  // there is no such name to fetch.
  ULONG size = 0;
  GetUserNameExW(NameSamCompatible, nullptr, &size);
  std::vector<wchar_t> account(size + 1);
  if (size == 0 || GetUserNameExW(NameSamCompatible, account.data(), &size) == FALSE) {
    return this_user_name();
  }
  return account.data();
}

} // namespace kivaro::win32
