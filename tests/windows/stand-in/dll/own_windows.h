// The windows the stand-in DLL makes for itself (a session's message window, a view's
// frame) belong to its own module and to window classes it registers there.
#pragma once

#include <windows.h>

namespace kivaro::stand_in {

HINSTANCE own_module();

// Registers the window class in the DLL's own module, if it is not there yet; says
// whether the class exists. A null cursor leaves the class without one.
bool register_own_window_class(const wchar_t* name, WNDPROC procedure, HCURSOR cursor);

} // namespace kivaro::stand_in
