# Debian's libraries, grouped by the layer that may use them. packages.txt lists their packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)

# A library of pkg-config's `module` that what players get links from its archive, and the other builds as a shared
# library. Only those that no library the game links loads at its start are linked so (stb, the cryptography library
# and SQLite): the loader then has three libraries fewer to find, map and relocate before `main`. The driver's test
# peer and the HTTP client load a shared copy of the cryptography library of their own, which the comment below
# answers for. LZ4 and the C++ runtime stay shared, as the display's and sound's libraries and the physics library load
# them too, and a second copy of theirs would keep its state apart.
function(brisquay_archived_library target module)
  pkg_check_modules(${target} REQUIRED ${module})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${${target}_INCLUDE_DIRS})
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    list(POP_FRONT ${target}_STATIC_LIBRARIES archived)
    find_library(${target}_ARCHIVE lib${archived}.a HINTS ${${target}_STATIC_LIBRARY_DIRS} REQUIRED)
    # A program that hands the library's objects to another library that uses it, as the server hands its TLS keys to
    # the TLS library, links it shared, with the property BRISQUAY_SHARED_LIBRARIES: one copy, one state.
    set(shared "$<BOOL:$<TARGET_PROPERTY:BRISQUAY_SHARED_LIBRARIES>>")
    foreach(library ${${target}_ARCHIVE} ${${target}_STATIC_LIBRARIES})
      target_link_libraries(${target} INTERFACE "$<$<NOT:${shared}>:${library}>")
    endforeach()
    foreach(library ${${target}_LINK_LIBRARIES})
      target_link_libraries(${target} INTERFACE "$<${shared}:${library}>")
    endforeach()
    target_link_libraries(${target} INTERFACE ${CMAKE_DL_LIBS} Threads::Threads)
    # Its functions stay the executable's own, so that a library that wants them binds to a shared copy of its own,
    # whole: the TLS of the HTTP client's library, loaded at its first request, and of the driver's test peer. The
    # game's own use of the cryptography library, a digest and a comparison, keeps no state between calls.
    target_link_options(${target} INTERFACE "$<$<NOT:${shared}>:LINKER:--exclude-libs,lib${archived}.a>")
  else()
    target_link_libraries(${target} INTERFACE ${${target}_LINK_LIBRARIES})
  endif()
endfunction()
brisquay_archived_library(stb_library stb)
brisquay_archived_library(crypto_library libcrypto)
brisquay_archived_library(sqlite_library sqlite3)

# FreeType and zlib, which only the game loads at its start, are linked from their archives in what players get, with
# the PNG and Brotli libraries that FreeType's archive needs, for the same reason as the libraries above: four shared
# libraries fewer before `main`. The text shaper's library loads a shared FreeType of its own, once it is opened; it
# and the game never hand each other FreeType's objects.
add_library(font_libraries INTERFACE)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  pkg_check_modules(font_headers REQUIRED freetype2 zlib)
  target_include_directories(font_libraries INTERFACE ${font_headers_INCLUDE_DIRS})
  foreach(archived freetype png16 brotlidec brotlicommon z)
    find_library(${archived}_ARCHIVE lib${archived}.a REQUIRED)
    target_link_libraries(font_libraries INTERFACE ${${archived}_ARCHIVE})
    target_link_options(font_libraries INTERFACE LINKER:--exclude-libs,lib${archived}.a)
  endforeach()
  target_link_libraries(font_libraries INTERFACE m)
else()
  pkg_check_modules(font_shared REQUIRED IMPORTED_TARGET freetype2 zlib)
  target_link_libraries(font_libraries INTERFACE PkgConfig::font_shared)
endif()
# Only the text shaper's headers: the fonts open its library themselves when the first font is made, or a thread
# opens it ahead of that, as it loads a chain of further shared libraries.
pkg_check_modules(shaper REQUIRED harfbuzz)

pkg_check_modules(engine_libraries REQUIRED IMPORTED_TARGET sdl2 glesv2 egl imgui liblz4)
find_library(BOX2D box2d REQUIRED)
add_library(engine_dependencies INTERFACE)
target_include_directories(engine_dependencies INTERFACE ${shaper_INCLUDE_DIRS})
# The archives come first, as the developer console's pkg-config module names stb's shared library too.
target_link_libraries(engine_dependencies INTERFACE stb_library crypto_library font_libraries
  PkgConfig::engine_libraries ${BOX2D} fmt::fmt Threads::Threads ${CMAKE_DL_LIBS})

pkg_check_modules(services_libraries REQUIRED IMPORTED_TARGET liblz4)
# Only libcurl's headers: the HTTP client loads the library itself when it first sends a request.
pkg_check_modules(curl REQUIRED libcurl)
add_library(services_dependencies INTERFACE)
target_include_directories(services_dependencies INTERFACE ${curl_INCLUDE_DIRS})
target_link_libraries(services_dependencies INTERFACE PkgConfig::services_libraries sqlite_library crypto_library
  Threads::Threads ${CMAKE_DL_LIBS})

# The server's: the TLS library, the PostgreSQL client and Boost's headers (the HTTP and WebSocket server on its
# asynchronous networking).
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(server_libraries REQUIRED IMPORTED_TARGET libssl libcrypto libpq)
add_library(server_dependencies INTERFACE)
target_link_libraries(server_dependencies INTERFACE Boost::headers PkgConfig::server_libraries Threads::Threads)
# Asio keeps to the standard library's own types, and Beast's string views are the standard's.
target_compile_definitions(server_dependencies INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW)
