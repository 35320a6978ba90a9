# kw_embed_resource(TARGET NAME FILE): links FILE into TARGET as the named resource NAME (any size),
# found at run time with kw::FindResource(NAME). The code that needs it writes
# KW_USE_RESOURCE(<NAME as a C identifier>) once so that the object survives static linking.
function(kw_embed_resource target name file)
  get_filename_component(abs ${file} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "${name}" ident)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/kwres_${ident}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAME=${name} -DIDENT=${ident}
            -P ${PROJECT_SOURCE_DIR}/cmake/KwEmbed.cmake
    DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/KwEmbed.cmake
    COMMENT "Embedding resource ${name}")
  target_sources(${target} PRIVATE ${out})
endfunction()
