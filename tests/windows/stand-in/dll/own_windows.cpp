/*
 * Looks up the module that contains this code by one of its own addresses, and registers window
 * classes under that module.
 */
#include "own_windows.h"

namespace kivaro::stand_in {

HINSTANCE own_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_module), &module);
  return module;
}

bool register_own_window_class(const wchar_t* name, WNDPROC procedure, HCURSOR cursor) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = own_module();
  description.hCursor = cursor;
  description.lpszClassName = name;
  // A second registration counts as success, and the class keeps the procedure and cursor it first
  // got.
  return RegisterClassExW(&description) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace kivaro::stand_in
