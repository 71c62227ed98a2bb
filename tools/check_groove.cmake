# Runs the groove tool twice, requires identical bytes, and compares the audio's MD5 (as flac
# records it) with the committed resources/groove.flac so a stale loop is caught.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

foreach(run a b)
    execute_process(COMMAND "${TOOL}" "${WORK}/${run}.wav" RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "kavel_make_groove failed: ${failed}")
    endif()
endforeach()

file(SHA256 "${WORK}/a.wav" first)
file(SHA256 "${WORK}/b.wav" second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs of kavel_make_groove wrote different bytes")
endif()

execute_process(COMMAND "${FLAC}" --silent --force -o "${WORK}/a.flac" "${WORK}/a.wav"
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "flac could not encode the tool's output")
endif()
foreach(file fresh committed)
    set(path "${WORK}/a.flac")
    if(file STREQUAL committed)
        set(path "${COMMITTED}")
    endif()
    execute_process(COMMAND "${METAFLAC}" --show-md5sum "${path}"
        OUTPUT_VARIABLE md5_${file} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "metaflac could not read ${path}")
    endif()
endforeach()
if(NOT md5_fresh STREQUAL md5_committed)
    message(FATAL_ERROR "resources/groove.flac differs from the tool's output; run scripts/make-groove")
endif()
