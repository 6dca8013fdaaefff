# The browser build: the same drawing, race and picture code as the desktop
# on the project's GL 1.1 layer, with the page's GLUT on two canvases in place
# of freeglut. Configured by emcmake into build-web/; makes dravelle.js,
# dravelle.wasm and dravelle.data (the pictures) beside the page's own files.
set(DRAVELLE_PAGE_DIR ${CMAKE_SOURCE_DIR}/web/page)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
include_directories(${CMAKE_SOURCE_DIR})
# emcc's JavaScript optimiser needs Debian's node modules (acorn) when the
# machine's node is another one.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# The layer builds its own library; GL names the Mesa-side checks use exist
# only natively.
add_library(OpenGL::GL INTERFACE IMPORTED)
add_subdirectory(web/gl11)

# The program's floors, minus what only a desktop has: the X error handlers
# and options, freeglut's menu window, the windows' X class and icon, GLX's
# current context, and the process ending, which the page does its own way.
set(page_floors base image sim gfx cars render app app/replay)
set(page_sources)
foreach(floor ${page_floors})
    file(GLOB floor_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${floor}/*.cpp)
    list(APPEND page_sources ${floor_sources})
endforeach()
list(FILTER page_sources EXCLUDE REGEX
     "/(x_errors|x_options|menu_window|window_identity|process_exit|gl_context)\\.cpp$")
file(GLOB page_shell_sources CONFIGURE_DEPENDS ${DRAVELLE_PAGE_DIR}/*.cpp)

add_executable(dravelle ${page_sources} ${page_shell_sources})
# GL and GLU are the layer's (gfx/gl_api.h), and <GL/freeglut.h> the page's.
target_compile_definitions(dravelle PRIVATE DRAVELLE_GL_LAYER)
target_include_directories(dravelle BEFORE PRIVATE ${DRAVELLE_PAGE_DIR}/include)

# The car outlines as the desktop build split them with GLU's tessellator
# (the layer has none), and the pictures it painted, packed into the page's
# in-memory files at /pictures.
set(DRAVELLE_DESKTOP_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The desktop build whose split car outlines and pictures the page takes")
set(DRAVELLE_PICTURES ${DRAVELLE_DESKTOP_BUILD}/pictures)
target_include_directories(dravelle PRIVATE ${DRAVELLE_DESKTOP_BUILD}/generated)
set_source_files_properties(${CMAKE_SOURCE_DIR}/cars/split_outline_table.cpp PROPERTIES
    OBJECT_DEPENDS ${DRAVELLE_DESKTOP_BUILD}/generated/cars/split_outline_triangles.inc)
target_link_libraries(dravelle PRIVATE dravelle_glu11 dravelle_gl11)
# --version's line; the page's pictures are where it puts them.
target_compile_definitions(dravelle PRIVATE DRAVELLE_VERSION="${PROJECT_VERSION}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/picture_folder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS DRAVELLE_DATA_FROM_BINDIR="../share/dravelle"
             DRAVELLE_PICTURES_FROM_BINDIR="pictures")

target_link_options(dravelle PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    --preload-file ${DRAVELLE_PICTURES}@/pictures)
set_property(TARGET dravelle APPEND PROPERTY LINK_DEPENDS ${DRAVELLE_PICTURES}/grass2.rgb)

# The page's own files beside the program.
foreach(page_file index.html page.js page.css)
    configure_file(${DRAVELLE_PAGE_DIR}/${page_file} ${CMAKE_BINARY_DIR}/site/${page_file} COPYONLY)
endforeach()
