# A certificate authority of the tests' own, and a second "foreign" one that the
# relay must not trust, each with a server certificate for the loopback names; and the
# key the tests sign update manifests with.
# Made once per build tree with the openssl command; never shipped.
set(KIVARO_TEST_AUTHORITY_DIR "${CMAKE_BINARY_DIR}/test-authority")
add_custom_command(
  OUTPUT
    "${KIVARO_TEST_AUTHORITY_DIR}/ca.pem"
    "${KIVARO_TEST_AUTHORITY_DIR}/server.pem"
    "${KIVARO_TEST_AUTHORITY_DIR}/server-key.pem"
    "${KIVARO_TEST_AUTHORITY_DIR}/foreign-ca.pem"
    "${KIVARO_TEST_AUTHORITY_DIR}/foreign-server.pem"
    "${KIVARO_TEST_AUTHORITY_DIR}/foreign-server-key.pem"
    "${KIVARO_TEST_AUTHORITY_DIR}/update-key.pem"
  COMMAND "${CMAKE_SOURCE_DIR}/cmake/make-test-authority.sh" "${KIVARO_TEST_AUTHORITY_DIR}"
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/make-test-authority.sh"
  COMMENT "Making the test certificate authorities"
  VERBATIM)
add_custom_target(kivaro_test_authority DEPENDS "${KIVARO_TEST_AUTHORITY_DIR}/ca.pem")
