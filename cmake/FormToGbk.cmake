# cmake -DINPUT=<UTF-8 form description> -DOUTPUT=<GBK copy> -P FormToGbk.cmake
# Run by add_form_resources at build time; iconv is there on Debian and in MSYS2.
find_program(ICONV iconv REQUIRED)
execute_process(COMMAND ${ICONV} -f UTF-8 -t GBK ${INPUT}
  OUTPUT_FILE ${OUTPUT}.part
  RESULT_VARIABLE result
  ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${INPUT} is not UTF-8 text that GBK can hold: ${error}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
