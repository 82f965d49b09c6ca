# The WebView2 SDK as its NuGet package ships it, restored into the build folder by
# the small project that pins its version. Defines the imported target
# WebView2::Loader (headers and the loader DLL's import library),
# KIVARO_WEBVIEW2_LOADER_DLL, the DLL that must sit beside the program, and
# KIVARO_WEBVIEW2_TARGET_VERSION, the runtime version this SDK was made for.
set(sdk_project "${PROJECT_SOURCE_DIR}/packaging/windows/webview2-sdk/WebView2Sdk.csproj")
file(READ "${sdk_project}" sdk_project_text)
string(REGEX MATCH "Include=\"Microsoft.Web.WebView2\" Version=\"([0-9.]+)\"" _ "${sdk_project_text}")
set(KIVARO_WEBVIEW2_VERSION "${CMAKE_MATCH_1}")
if(NOT KIVARO_WEBVIEW2_VERSION)
  message(FATAL_ERROR "No pinned Microsoft.Web.WebView2 version in ${sdk_project}")
endif()

set(packages "${CMAKE_BINARY_DIR}/webview2-sdk/packages")
set(sdk "${packages}/microsoft.web.webview2/${KIVARO_WEBVIEW2_VERSION}/build/native")
if(NOT EXISTS "${sdk}/include/WebView2.h")
  find_program(KIVARO_DOTNET dotnet REQUIRED)
  message(STATUS "Restoring the WebView2 SDK ${KIVARO_WEBVIEW2_VERSION}")
  execute_process(
    COMMAND "${KIVARO_DOTNET}" restore "${sdk_project}" --packages "${packages}"
            "-p:BaseIntermediateOutputPath=${CMAKE_BINARY_DIR}/webview2-sdk/obj/"
    RESULT_VARIABLE restored
    OUTPUT_VARIABLE restore_output
    ERROR_VARIABLE restore_output)
  if(NOT restored EQUAL 0 OR NOT EXISTS "${sdk}/include/WebView2.h")
    message(FATAL_ERROR "dotnet restore of the WebView2 SDK failed:\n${restore_output}")
  endif()
endif()

# The SDK's header includes "EventToken.h", which MinGW-w64 ships as eventtoken.h; on a
# case-sensitive file system the name must be spelt as asked. Drop this once the
# header and the toolchain agree.
set(case_fix "${CMAKE_BINARY_DIR}/webview2-sdk/include-case")
file(MAKE_DIRECTORY "${case_fix}")
file(CONFIGURE OUTPUT "${case_fix}/EventToken.h" CONTENT "#include <eventtoken.h>\n")

add_library(WebView2::Loader UNKNOWN IMPORTED)
set_target_properties(WebView2::Loader PROPERTIES
  IMPORTED_LOCATION "${sdk}/x64/WebView2Loader.dll.lib"
  INTERFACE_INCLUDE_DIRECTORIES "${sdk}/include;${case_fix}")
set(KIVARO_WEBVIEW2_LOADER_DLL "${sdk}/x64/WebView2Loader.dll")

# The SDK's own implementation of the environment's options needs WRL's implements.h,
# which MinGW-w64 lacks, so the program implements the options itself; the version it
# tells the runtime it was built for is the one that implementation carries.
file(STRINGS "${sdk}/include/WebView2EnvironmentOptions.h" target_version_line
     REGEX "^#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION L\"[0-9.]+\"")
string(REGEX MATCH "[0-9][0-9.]*" KIVARO_WEBVIEW2_TARGET_VERSION "${target_version_line}")
if(NOT KIVARO_WEBVIEW2_TARGET_VERSION)
  message(FATAL_ERROR "No target runtime version in the WebView2 SDK's WebView2EnvironmentOptions.h")
endif()
