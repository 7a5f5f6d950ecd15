# Writes a C++ source whose assembler pulls the file in whole with .incbin:
# fast for large files (fonts, scripts) and byte-exact.
string(REPLACE "::" "_" LABEL "${NAMESPACE}_${NAME}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.
#include <string_view>
__asm__(\".section .rodata\\n\"
        \".balign 16\\n\"
        \"${LABEL}_begin:\\n\"
        \".incbin \\\"${IN}\\\"\\n\"
        \"${LABEL}_end:\\n\"
        \".byte 0\\n\"
        \".previous\\n\");
extern \"C\" const char ${LABEL}_begin[];
extern \"C\" const char ${LABEL}_end[];
namespace ${NAMESPACE} {
std::string_view ${NAME}() {
    return {${LABEL}_begin, static_cast<std::size_t>(${LABEL}_end - ${LABEL}_begin)};
}
}  // namespace ${NAMESPACE}
")
