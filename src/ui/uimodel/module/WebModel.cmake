# Builds model.js from the model's and the binding's sources with Debian's
# Emscripten. Each source compiles to its own object (so edits rebuild little
# and both cores help); one link writes the module into the build tree's web/.
# The page and the plug-in use the copy kept in the repository's web/, which
# scripts/update-web-modules refreshes (a build never rewrites a tracked file;
# a test fails while the kept copy differs from the built one).
find_program(KAVEL_EMXX em++)
if(NOT KAVEL_EMXX)
    message(WARNING "em++ not found: model.js will not be built (scripts/setup installs it)")
    return()
endif()

set(module_dir "${CMAKE_CURRENT_LIST_DIR}")
set(objects_dir "${CMAKE_CURRENT_BINARY_DIR}/web-model")
set(output "${PROJECT_BINARY_DIR}/web/model.js")
# Debian's em++ finds its JavaScript tools (acorn) only through this path.
set(emxx ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${KAVEL_EMXX})

get_target_property(model_sources kavel_model SOURCES)
set(sources ${model_sources} ${KAVEL_UIMODEL_SOURCES} "${module_dir}/ModuleExports.cpp")

set(compile_flags -std=c++20 -O2 -Wall -Wextra -I${CMAKE_SOURCE_DIR}/src)
if(KAVEL_WERROR)
    list(APPEND compile_flags -Werror)
endif()

set(objects)
foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    get_filename_component(folder "${source}" DIRECTORY)
    get_filename_component(folder "${folder}" NAME)
    set(object "${objects_dir}/${folder}_${name}.o")
    add_custom_command(
        OUTPUT "${object}"
        COMMAND ${emxx} ${compile_flags} -MD -MF "${object}.d" -c "${source}" -o "${object}"
        DEPENDS "${source}"
        DEPFILE "${object}.d"
        COMMENT "em++ ${folder}/${name}.cpp"
        VERBATIM)
    list(APPEND objects "${object}")
endforeach()

# MODULARIZE with EXPORT_NAME gives the global factory returning a promise;
# SINGLE_FILE embeds the WebAssembly, so nothing else is fetched; no eval or
# Function() is generated (DYNAMIC_EXECUTION=0), so a page policy without
# 'unsafe-eval' loads it (WebAssembly needs 'wasm-unsafe-eval'). The
# embedded WebAssembly is decoded in place, never fetched (EmbeddedOnly.js).
set(link_flags -O2
    -sMODULARIZE=1 -sEXPORT_NAME=KavelModel -sSINGLE_FILE=1 -sDYNAMIC_EXECUTION=0
    -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0
    -sEXPORTED_RUNTIME_METHODS=ccall
    --pre-js "${module_dir}/EmbeddedOnly.js"
    --post-js "${module_dir}/ModuleApi.js")
add_custom_command(
    OUTPUT "${output}"
    COMMAND ${emxx} ${link_flags} ${objects} -o "${output}"
    DEPENDS ${objects} "${module_dir}/EmbeddedOnly.js" "${module_dir}/ModuleApi.js"
    COMMENT "Linking model.js"
    VERBATIM)
add_custom_target(kavel_web_model ALL DEPENDS "${output}")
