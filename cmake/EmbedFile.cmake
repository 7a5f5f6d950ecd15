# Writes a C++ source whose assembler pulls the file in whole with .incbin:
# fast for large files (fonts, scripts) and byte-exact.
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.
#include <string_view>
__asm__(\".section .rodata\\n\"
        \".balign 16\\n\"
        \"tkv_embedded_${NAME}_begin:\\n\"
        \".incbin \\\"${IN}\\\"\\n\"
        \"tkv_embedded_${NAME}_end:\\n\"
        \".byte 0\\n\"
        \".previous\\n\");
extern \"C\" const char tkv_embedded_${NAME}_begin[];
extern \"C\" const char tkv_embedded_${NAME}_end[];
namespace tkv::embedded {
std::string_view ${NAME}() {
    return {tkv_embedded_${NAME}_begin, static_cast<std::size_t>(tkv_embedded_${NAME}_end - tkv_embedded_${NAME}_begin)};
}
}  // namespace tkv::embedded
")
