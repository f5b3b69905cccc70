# The browser build with Emscripten: imported targets for the libraries that
# tools/web/libs.sh built into GLIMMERWELL_WEB_PREFIX, and the link options
# that make the game a page's program (glimmerwell_web_page).
if(NOT GLIMMERWELL_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DGLIMMERWELL_WEB_PREFIX=<the prefix tools/web/libs.sh prints>")
endif()
set(web_lib ${GLIMMERWELL_WEB_PREFIX}/lib)
set(web_include ${GLIMMERWELL_WEB_PREFIX}/include)

function(web_library name include_dirs)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include_dirs}"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
web_library(ZLIB::ZLIB "${web_include}" ${web_lib}/libz.a)
web_library(PNG::PNG "${web_include}" ${web_lib}/libpng16.a ZLIB::ZLIB)
web_library(Freetype::Freetype "${web_include}/freetype2" ${web_lib}/libfreetype.a)
web_library(SDL2::SDL2 "${web_include};${web_include}/SDL2" ${web_lib}/libSDL2.a)
web_library(SDL2_mixer::SDL2_mixer "${web_include}/SDL2" ${web_lib}/libSDL2_mixer.a SDL2::SDL2)
add_library(glimmerwell_gl INTERFACE)

# Fatal errors are exceptions caught on the way out, as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What makes a program a page's: its .js, .wasm and .data, the game's assets
# preloaded into the virtual file system before main() starts.
function(web_program target)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    # SDL's audio resumes the browser's audio context on the first key or
    # click with these; the list is in a file, out of reach of the build
    # tools' handling of "$".
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@assets")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/assets)
endfunction()

# The game as the page's program: glimmerwell.js, .wasm and .data (the assets).
function(glimmerwell_web_page target)
  web_program(${target})

  # The browser tests' and benchmarks' own build of the page's program
  # (tests/web/replay_page.cpp): the game played through by the committed
  # replays, which its .data holds too. Named as the game's, in a folder of
  # its own, so that the same page runs it; built only when asked for.
  add_executable(replay_page EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/web/replay_page.cpp
    ${CMAKE_SOURCE_DIR}/tools/support/replay.cpp)
  target_include_directories(replay_page PRIVATE ${CMAKE_SOURCE_DIR}/tools/support)
  target_link_libraries(replay_page PRIVATE glimmerwell_app)
  web_program(replay_page)
  target_link_options(replay_page PRIVATE
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/replays@tests/replays")
  set_target_properties(replay_page PROPERTIES OUTPUT_NAME glimmerwell
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/replay_page)
  set_property(TARGET replay_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays)

  # The page's keys (keys.js), written from the game's own table of key
  # bindings by a small program run with node, so that the page and the game
  # answer the same keys.
  add_executable(page_keys ${CMAKE_SOURCE_DIR}/tools/web/page_keys.cpp)
  target_link_libraries(page_keys PRIVATE glimmerwell_logic)
  target_link_options(page_keys PRIVATE -sENVIRONMENT=node)
  set_target_properties(page_keys PROPERTIES SUFFIX ".js")
  find_program(GLIMMERWELL_NODE node REQUIRED)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/keys.js
    COMMAND sh -c "\"$1\" --no-experimental-fetch \"$2\" > keys.js.new && mv keys.js.new keys.js"
      page-keys ${GLIMMERWELL_NODE} $<TARGET_FILE:page_keys>
    DEPENDS page_keys WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  add_custom_target(page_keys_script DEPENDS ${CMAKE_BINARY_DIR}/keys.js)
  add_dependencies(${target} page_keys_script)
endfunction()
