# Cross-compiles the Windows program with MinGW-w64 (the posix thread variant, whose
# libstdc++ has std::thread and std::jthread) and runs what it builds under wine.
# The static libraries it links come from scripts/windows-deps, whose prefix is
# given as KIVARO_WINDOWS_DEPS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Also wanted by the compiler checks, which read this file again in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIVARO_WINDOWS_DEPS)
set(KIVARO_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built static libraries (scripts/windows-deps)")
if(NOT KIVARO_WINDOWS_DEPS)
  message(FATAL_ERROR "KIVARO_WINDOWS_DEPS is not set: configure through scripts/build windows")
endif()

set(CMAKE_FIND_ROOT_PATH "/usr/${triplet}" "${KIVARO_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the cross prefix alone, and static links need the private
# requirements too (brotlidec needs brotlicommon).
set(ENV{PKG_CONFIG_LIBDIR} "${KIVARO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments given to every pkg-config call")

set(OPENSSL_USE_STATIC_LIBS ON CACHE BOOL "")

# A cache entry, so that a plain set() elsewhere cannot silently win over it.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run" CACHE FILEPATH
    "Runs the Windows programs of the build (tests, build-time tools) under wine")

# Test programs are asked for their tests when CTest runs them, not while building:
# the first wine start of a build can outlast the discovery's time limit.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# One self-contained program: no MinGW runtime DLLs to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
