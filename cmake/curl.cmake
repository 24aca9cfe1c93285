# libcurl for the Windows programs, as the target quorvel_curl.
# MinGW cross build: the static library scripts/setup builds into the user's
# cache (curl-<Debian version>-mingw, the newest there). Elsewhere (MSVC with
# vcpkg's curl[schannel], MSYS2): find_package(CURL).
set(QUORVEL_CURL_DIR "" CACHE PATH "A static libcurl with Schannel (include/, lib/libcurl.a); empty: look in the cache, then find_package(CURL)")

if(NOT QUORVEL_CURL_DIR AND MINGW AND CMAKE_HOST_UNIX)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache_root "$ENV{XDG_CACHE_HOME}/quorvel")
  else()
    set(cache_root "$ENV{HOME}/.cache/quorvel")
  endif()
  file(GLOB built LIST_DIRECTORIES true "${cache_root}/curl-*-mingw")
  list(FILTER built INCLUDE REGEX "/curl-[^/]*-mingw$")
  if(built)
    list(SORT built COMPARE NATURAL ORDER DESCENDING)
    list(GET built 0 newest)
    set(QUORVEL_CURL_DIR "${newest}")
  else()
    message(FATAL_ERROR "No libcurl for MinGW in ${cache_root}: run scripts/setup")
  endif()
endif()

if(QUORVEL_CURL_DIR)
  if(NOT EXISTS "${QUORVEL_CURL_DIR}/lib/libcurl.a")
    message(FATAL_ERROR "${QUORVEL_CURL_DIR}/lib/libcurl.a is missing: run scripts/setup")
  endif()
  add_library(quorvel_curl STATIC IMPORTED GLOBAL)
  # Schannel and SSPI live in secur32 and crypt32; sockets in ws2_32; bcrypt
  # gives the random numbers.
  set_target_properties(quorvel_curl PROPERTIES
    IMPORTED_LOCATION "${QUORVEL_CURL_DIR}/lib/libcurl.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QUORVEL_CURL_DIR}/include"
    INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
    INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;secur32;bcrypt;advapi32")
  message(STATUS "libcurl: ${QUORVEL_CURL_DIR}")
else()
  find_package(CURL REQUIRED)
  add_library(quorvel_curl INTERFACE IMPORTED GLOBAL)
  set_target_properties(quorvel_curl PROPERTIES INTERFACE_LINK_LIBRARIES CURL::libcurl)
endif()
