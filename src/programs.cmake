# The desktop program.
add_executable(kestrune-web-archive ${CMAKE_CURRENT_LIST_DIR}/tkv_entry.cpp)
target_link_libraries(kestrune-web-archive PRIVATE tkv_ui)
tkv_target_warnings(kestrune-web-archive)

# The ChatGPT export importer's command line: no display, browser or Node needed.
add_executable(kestrune-chatgpt-import ${CMAKE_CURRENT_LIST_DIR}/chatgpt/import_main.cpp)
target_link_libraries(kestrune-chatgpt-import PRIVATE tkv_chatgpt)
tkv_target_warnings(kestrune-chatgpt-import)

# What `cmake --install` puts where.
include(Install)
