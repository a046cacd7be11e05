# The compiler, its flags and the compile cache.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR
    "Brisquay needs clang 19 or later (use a preset: cmake --preset dev). g++ 12 frees the temporaries of a "
    "co_await expression twice and rejects a braced list there, and the game is full of both.")
endif()

option(BRISQUAY_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_DEBUG "-gline-tables-only")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# What players get is optimised as one program, so that the engine's small functions (a handle's arrow, a component's
# look-up, an event's dispatch) inline into callers in other files.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

add_compile_options(
  -Wall -Wextra -Werror
  -Wno-missing-field-initializers # Option structs are meant to be filled in part.
  -Wno-deprecated-declarations    # libstdc++ 12 trips it inside its own std::stable_sort.
  -ffp-contract=off               # The same seed gives the same run on every processor.
  -fno-c++-static-destructors     # Process-wide state lives until the process ends, so no exit order can go wrong.
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  "SHELL:-Xclang -fno-pch-timestamp")
add_compile_definitions(_GLIBCXX_ASSERTIONS GLM_FORCE_CTOR_INIT BRISQUAY_DEBUG=$<CONFIG:Debug>)

# What players get is optimised from a profile of the game's own play, at the link: the optimisation there, after the
# inlining, knows which branches go which way and which code is hot or cold, and lays the code out by it. Objects
# compile as they would without it, so the compile cache serves them still, and only the links read the profile.
# `tools/profile` makes it again with the `profile` preset, whose link adds counters to every branch and call.
set(thinlto_cache ${CMAKE_BINARY_DIR}/thinlto-cache)
option(BRISQUAY_PROFILE_GENERATE "Link the release preset counting what its play runs, to make the play's profile" OFF)
set(BRISQUAY_PROFILE ${CMAKE_SOURCE_DIR}/cmake/play.profdata.tar.xz CACHE FILEPATH
  "The play's profile that the release build is optimised from, alone or packed as play.profdata in a .tar.xz; linked \
without one where there is no such file")
# A function of a file's own is known in the profile by its file's name without the folder, so that a profile made in
# one checkout serves every other, wherever it stands.
set(profile_names LINKER:-mllvm,-static-func-full-module-prefix=false)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND BRISQUAY_PROFILE_GENERATE)
  add_link_options(-fcs-profile-generate ${profile_names})
  add_library(profile_counting OBJECT ${CMAKE_CURRENT_LIST_DIR}/profile_counting.cpp)
  target_compile_options(profile_counting PRIVATE -fcs-profile-generate)
  link_libraries(profile_counting)
  set(thinlto_cache ${CMAKE_BINARY_DIR}/thinlto-cache-counting)
elseif(CMAKE_BUILD_TYPE STREQUAL "Release" AND EXISTS ${BRISQUAY_PROFILE})
  # The links read a copy in a folder named by its content, so that a new profile changes their command and every
  # executable is linked again with it; what the link keeps of each file goes in a folder of that profile's own, since
  # it would not tell one profile's from another's. The repository keeps the profile packed: an eighth of its size.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRISQUAY_PROFILE})
  file(MD5 ${BRISQUAY_PROFILE} profile_digest)
  set(profile_copy ${CMAKE_BINARY_DIR}/profile-${profile_digest}/play.profdata)
  if(NOT EXISTS ${profile_copy})
    file(GLOB old_copies LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/profile-*)
    if(old_copies)
      file(REMOVE_RECURSE ${old_copies})
    endif()
    if(BRISQUAY_PROFILE MATCHES "[.]tar[.]xz$")
      file(ARCHIVE_EXTRACT INPUT ${BRISQUAY_PROFILE} DESTINATION ${CMAKE_BINARY_DIR}/profile-${profile_digest}
        PATTERNS play.profdata)
    else()
      configure_file(${BRISQUAY_PROFILE} ${profile_copy} COPYONLY)
    endif()
    if(NOT EXISTS ${profile_copy})
      message(FATAL_ERROR "${BRISQUAY_PROFILE} holds no play.profdata")
    endif()
  endif()
  # A profile older than the code links all the same, and links the same game: a function that changed since, or that
  # an executable the play did not run inlined otherwise, is optimised without its counts, and the linker warns of it.
  add_link_options(-fprofile-use=${profile_copy} ${profile_names})
  set(thinlto_cache ${CMAKE_BINARY_DIR}/thinlto-cache-${profile_digest})
endif()
# What the links of other profiles kept is of no more use.
file(GLOB old_caches LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/thinlto-cache*)
list(REMOVE_ITEM old_caches ${thinlto_cache} ${CMAKE_BINARY_DIR}/thinlto-cache)
if(old_caches)
  file(REMOVE_RECURSE ${old_caches})
endif()

# What players get is linked by lld: it packs the relative relocations (one word marks up to 63 of them, where each
# took 24 bytes) and marks the program with the version of the system's loader that reads them, which mold leaves out
# and without which the loader refuses the program. Libraries the program calls nothing in are not listed for the
# loader.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  find_program(LLD ld.lld-19 REQUIRED)
  add_link_options(--ld-path=${LLD} LINKER:-z,pack-relative-relocs LINKER:--as-needed)
  # The optimisation at the link keeps what it made of each file: a relink after a change makes again only what the
  # change reached, and the executables of one build share what they have alike. The oldest go beyond 1 GB.
  add_link_options(LINKER:--thinlto-cache-dir=${thinlto_cache}
    LINKER:--thinlto-cache-policy=cache_size_bytes=1g)
else()
  add_link_options(-fuse-ld=mold)
endif()
# What players get maps less code: with each function in a section of its own, the linker drops what nothing reaches
# and folds functions that compile alike where nothing compares their addresses.
add_compile_options($<$<CONFIG:Release>:-ffunction-sections>)
add_link_options($<$<CONFIG:Release>:LINKER:--gc-sections,--icf=safe>)
# The debug builds (the sanitizers' among them) link the whole game into each test, fuzzer and tool: without the
# position-independent executables' relocations, and with the debug lines compressed, each takes about a third less
# disk, and a clean checkout's builds fit on a smaller one.
add_compile_options($<$<CONFIG:Debug>:-gz>)
add_link_options($<$<CONFIG:Debug>:-gz> $<$<CONFIG:Debug>:-no-pie>)

if(BRISQUAY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(-fsanitize-coverage=inline-8bit-counters,pc-table) # Guides the fuzzers, and costs little.
  add_link_options(-fsanitize=address,undefined)
endif()

# An object takes its precompiled header through the header beside it, which the driver swaps for the precompiled one:
# a path inside -Xclang, as CMake hands it on by default, the compile cache would hash with the checkout's folder in it.
# It compiles quicker too.
set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    sh ${CMAKE_SOURCE_DIR}/cmake/ccache_compile.sh ${CCACHE})
endif()
