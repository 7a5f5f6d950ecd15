# The programs. Each is guarded so that the tree builds while a layer is missing.
if(TARGET tkv_ui)
  add_executable(kestrune-web-archive ${CMAKE_CURRENT_LIST_DIR}/tkv_entry.cpp)
  target_link_libraries(kestrune-web-archive PRIVATE tkv_ui)
  tkv_target_warnings(kestrune-web-archive)
endif()

# The ChatGPT export importer's command line: no display, browser or Node needed.
if(TARGET tkv_chatgpt)
  add_executable(kestrune-chatgpt-import ${CMAKE_CURRENT_LIST_DIR}/chatgpt/import_main.cpp)
  target_link_libraries(kestrune-chatgpt-import PRIVATE tkv_chatgpt)
  tkv_target_warnings(kestrune-chatgpt-import)
endif()

# What `cmake --install` puts where.
include(Install)
