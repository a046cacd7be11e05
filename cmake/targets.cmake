# What every library and program of the project has in common.

function(brisquay_common target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <cmath> <coroutine> <cstdint> <functional> <limits> <map> <memory> <numeric> <optional>
    <ranges> <set> <span> <stdexcept> <string> <string_view> <unordered_map> <unordered_set> <utility> <variant>
    <vector> <deque> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
endfunction()

# An object library of every source file below `folder`. Components register themselves from static initialisers,
# which an archive would let the linker drop.
function(brisquay_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} OBJECT ${sources})
  brisquay_common(${target})
endfunction()

# Makes `target` a program that holds every layer.
function(brisquay_whole_game target)
  target_link_libraries(${target} PRIVATE engine services game app)
endfunction()
