# Every target of ours links this for the same strict warnings.
add_library(kivaro_warnings INTERFACE)
target_compile_options(kivaro_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
