# Turns a text or binary file into a C++ source that defines
#   std::string_view NAME() returning the file's bytes.
# Page scripts, style sheets and templates stay real files; the build embeds them.
# NAMESPACE (tkv::embedded unless given) is where NAME is defined.
function(tkv_embed target name file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "NAMESPACE" "")
  if(NOT arg_NAMESPACE)
    set(arg_NAMESPACE tkv::embedded)
  endif()
  string(REPLACE "::" "_" prefix ${arg_NAMESPACE})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${prefix}_${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DNAME=${name} -DNAMESPACE=${arg_NAMESPACE}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${name}")
  target_sources(${target} PRIVATE ${out})
endfunction()

# Embeds the page script `file` as `name` (in NAMESPACE, as tkv_embed), joined at build time with the pieces it
# includes (cmake/page_script.js). The joined script must parse as the browser
# will receive it: `node --check` failing fails the build.
find_program(TKV_NODE_PROGRAM node REQUIRED)
function(tkv_page_script target name file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "NAMESPACE" "")
  get_filename_component(base ${file} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/page_scripts/${base})
  add_custom_command(OUTPUT ${out}
    COMMAND ${TKV_NODE_PROGRAM} ${PROJECT_SOURCE_DIR}/cmake/page_script.js ${file} ${out} ${out}.d
    COMMAND ${TKV_NODE_PROGRAM} --check ${out}
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/page_script.js
    DEPFILE ${out}.d
    COMMENT "Joining page script ${name}")
  tkv_embed(${target} ${name} ${out} NAMESPACE ${arg_NAMESPACE})
endfunction()
