# Writes the test builds' relay settings with the test authority built in.
# Inputs: TEMPLATE, AUTHORITY_PEM, PORT, OUTPUT.
file(READ "${AUTHORITY_PEM}" KIVARO_TEST_AUTHORITY_PEM)
set(KIVARO_TEST_API_PORT "${PORT}")
configure_file("${TEMPLATE}" "${OUTPUT}.new" @ONLY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
