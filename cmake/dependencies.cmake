# Debian's libraries, grouped by the layer that may use them. packages.txt lists their packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(engine_libraries REQUIRED IMPORTED_TARGET sdl2 glesv2 egl freetype2 harfbuzz stb imgui zlib libcrypto)
find_library(BOX2D box2d REQUIRED)
add_library(engine_dependencies INTERFACE)
target_link_libraries(engine_dependencies INTERFACE PkgConfig::engine_libraries ${BOX2D} fmt::fmt Threads::Threads)

pkg_check_modules(services_libraries REQUIRED IMPORTED_TARGET sqlite3 libcrypto liblz4)
# Only libcurl's headers: the HTTP client loads the library itself when it first sends a request.
pkg_check_modules(curl REQUIRED libcurl)
add_library(services_dependencies INTERFACE)
target_include_directories(services_dependencies INTERFACE ${curl_INCLUDE_DIRS})
target_link_libraries(services_dependencies INTERFACE PkgConfig::services_libraries Threads::Threads ${CMAKE_DL_LIBS})
