# Script mode: write OUT, a C++ source that links the bytes of IN into the program and
# registers them as the resource NAME. The bytes come in through the assembler's .incbin,
# so files of any size embed quickly; the file's hash goes into the source so that a
# compiler cache never reuses an object built from older contents.
file(SIZE ${IN} size)
file(MD5 ${IN} hash)
set(sym "kw_resource_data_${IDENT}")
file(WRITE ${OUT} "// Generated from ${IN} (md5 ${hash}); do not edit.
#include \"platform/rtl/Resources.h\"
__asm__(\".section .rodata\\n\"
        \".balign 16\\n\"
        \".global ${sym}\\n\"
        \"${sym}:\\n\"
        \".incbin \\\"${IN}\\\"\\n\"
        \".byte 0\\n\"
        \".previous\\n\");
extern \"C\" const unsigned char ${sym}[];
namespace {
const kw::TResourceRegistration kReg(\"${NAME}\", ${sym}, ${size});
}  // namespace
// Referenced by KW_USE_RESOURCE so that the linker keeps this object.
int kw_resource_anchor_${IDENT} = 0;
")
