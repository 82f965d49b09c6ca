# Writes the C++ source of the built-in root list from a folder of PEM files.
# Usage: cmake -D ROOTS_DIR=<folder> -D OUTPUT=<file.cpp> -P embed_roots.cmake
# The file is replaced only when its content changes, so that an unchanged list
# rebuilds nothing.
file(GLOB certificates "${ROOTS_DIR}/*.crt")
list(SORT certificates)
if(NOT certificates)
  message(FATAL_ERROR "no root certificates (*.crt) in ${ROOTS_DIR}")
endif()

set(content "// Made at build time from ${ROOTS_DIR}; not edited by hand.\n")
string(APPEND content "#include \"mozilla_roots.h\"\n\n#include <array>\n\n")
string(APPEND content "namespace kivaro::relay {\n\nnamespace {\n\n")
list(LENGTH certificates count)
# One literal per certificate keeps every literal short enough for any compiler.
string(APPEND content "constexpr std::array<std::string_view, ${count}> roots = {\n")
foreach(certificate IN LISTS certificates)
  file(READ "${certificate}" pem)
  get_filename_component(name "${certificate}" NAME)
  string(APPEND content "    // ${name}\n    R\"pem(${pem})pem\",\n")
endforeach()
string(APPEND content "};\n\n}  // namespace\n\n")
string(APPEND content "std::span<const std::string_view> mozilla_roots() { return roots; }\n\n")
string(APPEND content "}  // namespace kivaro::relay\n")

file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
