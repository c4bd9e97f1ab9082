# The browser build and its node twin, compiled by emscripten against the libraries that
# scripts/web-deps.sh builds from Debian's sources into the build folder.
set(TILTMAZE_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Where scripts/web-deps.sh installed the web libraries")
if(NOT EXISTS "${TILTMAZE_WEB_DEPS}/lib/cmake/tiltmaze-web-deps.cmake")
  message(FATAL_ERROR "No web libraries in ${TILTMAZE_WEB_DEPS}: run scripts/web-deps.sh first (scripts/web.sh build does)")
endif()
include("${TILTMAZE_WEB_DEPS}/lib/cmake/tiltmaze-web-deps.cmake")

# fmt, toml++ and CLI11 are header-only here; their Debian headers are reached through links,
# so that the rest of the host's /usr/include (glibc's) stays out of the way.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir fmt toml++ CLI)
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(tiltmaze_web_headers INTERFACE)
target_include_directories(tiltmaze_web_headers SYSTEM INTERFACE "${host_headers}")
target_compile_definitions(tiltmaze_web_headers INTERFACE FMT_HEADER_ONLY TOML_HEADER_ONLY=1)

# The browser has WebGL 2: OpenGL ES 3.0 linked directly, with no loader to stand in for.
add_library(tiltmaze_web_gl INTERFACE)
target_include_directories(tiltmaze_web_gl SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/backends/web/gl-standin")

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(tiltmaze_engine STATIC ${ENGINE_SOURCES})
target_include_directories(tiltmaze_engine PUBLIC src)
target_link_libraries(tiltmaze_engine PUBLIC tiltmaze_web_headers PRIVATE web::png web::zlib web::stb)

include(cmake/Backend.cmake)

tiltmaze_backend(bullet OBJECT LIBS web::bullet)
tiltmaze_backend(sqlite LIBS web::sqlite3)
tiltmaze_backend(sdl LIBS web::SDL2 tiltmaze_web_gl)
tiltmaze_backend(linux)
tiltmaze_backend(gl LIBS tiltmaze_web_gl)
tiltmaze_backend(imgui LIBS web::imgui web::SDL2 tiltmaze_web_gl)
tiltmaze_backend(openal)
tiltmaze_backend(headless)
tiltmaze_backend(web)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/level/*.cpp src/progress/*.cpp src/ui/*.cpp src/sound/*.cpp src/services/*.cpp)
add_library(tiltmaze_game STATIC ${GAME_SOURCES})
target_link_libraries(tiltmaze_game PUBLIC tiltmaze_engine)

# The programs' shared start-up, without the desktop's own launch: the page and node wire
# their backends in their own mains.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/PlayGame.cpp)
add_library(tiltmaze_app STATIC ${APP_SOURCES})
# An object library's objects reach only the targets that link it directly: every program
# that links the app gets the physics objects themselves, whole.
target_sources(tiltmaze_app INTERFACE $<TARGET_OBJECTS:tiltmaze_backend_bullet>)
target_link_libraries(tiltmaze_app INTERFACE tiltmaze_backend_bullet)
target_link_libraries(tiltmaze_app PUBLIC tiltmaze_game
  tiltmaze_backend_sqlite tiltmaze_backend_sdl tiltmaze_backend_linux tiltmaze_backend_gl
  tiltmaze_backend_imgui tiltmaze_backend_openal tiltmaze_backend_headless)

set(web_link_flags -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=ccall -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal)

# The page: its content preloaded into the virtual file system, fetched as one cached file.
add_executable(tiltmaze_web src/app/web/WebMain.cpp)
target_link_libraries(tiltmaze_web PRIVATE tiltmaze_app tiltmaze_backend_web)
set_target_properties(tiltmaze_web PROPERTIES OUTPUT_NAME tiltmaze SUFFIX ".js")
target_link_options(tiltmaze_web PRIVATE ${web_link_flags} -sENVIRONMENT=web
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content")

# The same game under node, for headless sessions and the level checks: the real file system.
add_executable(tiltmaze_node src/app/main.cpp src/app/web/NodePlay.cpp)
target_link_libraries(tiltmaze_node PRIVATE tiltmaze_app)
set_target_properties(tiltmaze_node PROPERTIES SUFFIX ".js")
target_link_options(tiltmaze_node PRIVATE ${web_link_flags} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
