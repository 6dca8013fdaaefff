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
# and options, freeglut's menu window, the windows' X class and icon, and
# the process ending, which the page does its own way.
set(page_floors base image sim gfx cars render app app/replay)
set(page_sources)
foreach(floor ${page_floors})
    file(GLOB floor_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${floor}/*.cpp)
    list(APPEND page_sources ${floor_sources})
endforeach()
list(FILTER page_sources EXCLUDE REGEX "/(x_errors|x_options|menu_window|window_identity|process_exit)\\.cpp$")
file(GLOB page_shell_sources CONFIGURE_DEPENDS ${DRAVELLE_PAGE_DIR}/*.cpp)

add_executable(dravelle ${page_sources} ${page_shell_sources})
# <GL/gl.h>, <GL/glu.h> and <GL/glut.h> are the layer's and the page's here.
target_include_directories(dravelle BEFORE PRIVATE ${DRAVELLE_PAGE_DIR}/include)
target_link_libraries(dravelle PRIVATE dravelle_glu11 dravelle_gl11)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/command_line.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS DRAVELLE_VERSION="${PROJECT_VERSION}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/picture_folder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS DRAVELLE_DATA_FROM_BINDIR="../share/dravelle"
             DRAVELLE_PICTURES_FROM_BINDIR="pictures")

# The pictures: painted by the desktop build's generator (DRAVELLE_PICTURES),
# packed into the page's in-memory files at /pictures.
set(DRAVELLE_PICTURES ${CMAKE_SOURCE_DIR}/build/pictures CACHE PATH
    "Folder of the ten picture files the page carries")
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
