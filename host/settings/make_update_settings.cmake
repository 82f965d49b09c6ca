# Writes the update check's settings with the public key built in as its 32 raw bytes.
# Inputs: TEMPLATE, OUTPUT, OPENSSL, ADDRESS, KEY (a PEM key file, public or private; empty
# for none) and, for the test builds, AUTHORITY_PEM and PORT.
set(KIVARO_UPDATE_KEY_BYTES "")
if(KEY)
  # A public key is read as one; a private key (the tests') gives its public half.
  execute_process(
    COMMAND "${OPENSSL}" pkey -pubin -in "${KEY}" -pubout -outform DER -out "${OUTPUT}.der"
    RESULT_VARIABLE converted OUTPUT_QUIET ERROR_QUIET)
  if(NOT converted EQUAL 0)
    execute_process(
      COMMAND "${OPENSSL}" pkey -in "${KEY}" -pubout -outform DER -out "${OUTPUT}.der"
      RESULT_VARIABLE converted ERROR_VARIABLE failure)
  endif()
  if(NOT converted EQUAL 0)
    message(FATAL_ERROR "The update key ${KEY} is not readable: ${failure}")
  endif()
  # An Ed25519 public key's DER form is a fixed 12-byte header and the 32 key bytes.
  file(READ "${OUTPUT}.der" der HEX)
  file(REMOVE "${OUTPUT}.der")
  string(LENGTH "${der}" der_length)
  if(NOT der_length EQUAL 88 OR NOT der MATCHES "^302a300506032b6570032100")
    message(FATAL_ERROR "The update key ${KEY} is not an Ed25519 key")
  endif()
  string(SUBSTRING "${der}" 24 64 key_hex)
  string(REGEX REPLACE "(..)" "\\\\x\\1" KIVARO_UPDATE_KEY_BYTES "${key_hex}")
endif()
if(AUTHORITY_PEM)
  file(READ "${AUTHORITY_PEM}" KIVARO_TEST_AUTHORITY_PEM)
endif()
set(KIVARO_UPDATE_ADDRESS "${ADDRESS}")
set(KIVARO_TEST_API_PORT "${PORT}")
configure_file("${TEMPLATE}" "${OUTPUT}.new" @ONLY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
