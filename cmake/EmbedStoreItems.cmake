# cmake -DINPUT=<form description> -DCOMPONENT=<skin store> -DPACKAGES=<packed skin;...>
#       -DOUTPUT=<form description holding the packages> -P EmbedStoreItems.cmake
#
# The committed form description lists the store's items by name with empty
# data ("DataStream = {}"), so it stays readable; the build writes the n-th
# packed skin package into the n-th item, as lines of hexadecimal digits
# (the bytes alone: the description's framing gives their count).
file(READ ${INPUT} text)
string(FIND "${text}" "object ${COMPONENT}: " start)
if(start EQUAL -1)
  message(FATAL_ERROR "${INPUT} has no component ${COMPONENT}")
endif()
string(SUBSTRING "${text}" 0 ${start} head)
string(SUBSTRING "${text}" ${start} -1 rest)
string(REPEAT "[0-9A-F]" 64 line)
foreach(package ${PACKAGES})
  string(FIND "${rest}" "DataStream = {}" slot)
  if(slot EQUAL -1)
    message(FATAL_ERROR "${INPUT}: ${COMPONENT} has fewer empty items than the packages ${PACKAGES}")
  endif()
  file(READ ${package} data HEX)
  if(data STREQUAL "")
    message(FATAL_ERROR "${package} is empty")
  endif()
  string(TOUPPER "${data}" data)
  string(REGEX REPLACE "(${line})" "\\1\n          " data "${data}")
  string(REGEX REPLACE "\n          $" "" data "${data}")
  string(SUBSTRING "${rest}" 0 ${slot} before)
  math(EXPR after "${slot} + 15")
  string(SUBSTRING "${rest}" ${after} -1 rest)
  string(APPEND head "${before}DataStream = {\n          ${data}}")
endforeach()
string(FIND "${rest}" "DataStream = {}" slot)
string(FIND "${rest}" "\n  end" close)
if(NOT slot EQUAL -1 AND (close EQUAL -1 OR slot LESS close))
  message(FATAL_ERROR "${INPUT}: ${COMPONENT} has more empty items than the packages ${PACKAGES}")
endif()
file(WRITE ${OUTPUT}.part "${head}${rest}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
