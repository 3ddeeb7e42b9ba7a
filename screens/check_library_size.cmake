# cmake -DLIBRARY=file -DEXPECTED=bytes -P check_library_size.cmake
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "${LIBRARY} was not built")
endif()
file(SIZE "${LIBRARY}" actual)
if(NOT actual EQUAL EXPECTED)
  message(FATAL_ERROR "${LIBRARY} is ${actual} bytes, ${EXPECTED} expected")
endif()
