# cmake -DBUILT=<file> -DKEPT=<file> -P CheckKeptCopy.cmake
# Fails while the copy of a built file kept in the repository differs from
# the one this build tree made.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${BUILT}" "${KEPT}"
    RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${KEPT} is stale (the build made ${BUILT}): "
        "run scripts/update-web-modules and commit it")
endif()
