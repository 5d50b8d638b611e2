# cmake -DINPUT=<form description> -DCOMPONENT=<skin component> -DPACKAGE=<packed skin>
#       -DOUTPUT=<form description holding the skin> -P EmbedSkinStream.cmake
#
# The committed form description keeps its skin component's SkinStream empty
# (a count of 0, so it stays readable and loads no skin); the build writes the
# packed skin package there: its 32-bit little-endian byte count, then the
# bytes, as lines of hexadecimal digits.
file(READ ${INPUT} text)
file(READ ${PACKAGE} data HEX)
string(LENGTH "${data}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "${PACKAGE} is empty")
endif()

math(EXPR count "${size}" OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING "${count}" 2 -1 count)
string(LENGTH "${count}" length)
math(EXPR padding "8 - ${length}")
string(REPEAT "0" ${padding} zeros)
set(count "${zeros}${count}")
string(SUBSTRING "${count}" 6 2 b0)
string(SUBSTRING "${count}" 4 2 b1)
string(SUBSTRING "${count}" 2 2 b2)
string(SUBSTRING "${count}" 0 2 b3)
string(TOUPPER "${b0}${b1}${b2}${b3}${data}" data)

# Lines of 64 digits, indented under the property.
string(REPEAT "[0-9A-F]" 64 line)
string(REGEX REPLACE "(${line})" "\\1\n      " data "${data}")
string(REGEX REPLACE "\n      $" "" data "${data}")
set(data "\n      ${data}")

string(FIND "${text}" "object ${COMPONENT}: " start)
if(start EQUAL -1)
  message(FATAL_ERROR "${INPUT} has no component ${COMPONENT}")
endif()
string(SUBSTRING "${text}" ${start} -1 rest)
string(FIND "${rest}" "SkinStream = {" open)
string(FIND "${rest}" "\n  end" close)
if(open EQUAL -1 OR (NOT close EQUAL -1 AND close LESS open))
  message(FATAL_ERROR "${INPUT}: ${COMPONENT} has no SkinStream to fill")
endif()
string(SUBSTRING "${rest}" ${open} -1 stream)
string(FIND "${stream}" "}" end)
string(SUBSTRING "${stream}" 0 ${end} empty)
string(REGEX REPLACE "[ \r\n]" "" empty "${empty}")
if(NOT empty STREQUAL "SkinStream={00000000")
  message(FATAL_ERROR "${INPUT}: the SkinStream of ${COMPONENT} is expected empty (00000000)")
endif()
math(EXPR before "${start} + ${open}")
math(EXPR after "${before} + ${end}")
string(SUBSTRING "${text}" 0 ${before} head)
string(SUBSTRING "${text}" ${after} -1 tail)
file(WRITE ${OUTPUT}.part "${head}SkinStream = {${data}${tail}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
