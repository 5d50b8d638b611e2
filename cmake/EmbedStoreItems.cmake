# cmake -DINPUT=<form description> -DCOMPONENT=<skin store> -DITEMS=<name|packed skin;...>
#       -DOUTPUT=<form description holding the packages> -P EmbedStoreItems.cmake
#
# The committed form description leaves the store empty ("Store = <>"), so it
# stays readable and names no package that a build may lack; the build
# writes one item per entry of ITEMS, in order: its name and the packed skin
# package as lines of hexadecimal digits (the bytes alone: the description's
# framing gives their count).
file(READ ${INPUT} text)
string(FIND "${text}" "object ${COMPONENT}: " start)
if(start EQUAL -1)
  message(FATAL_ERROR "${INPUT} has no component ${COMPONENT}")
endif()
string(SUBSTRING "${text}" 0 ${start} head)
string(SUBSTRING "${text}" ${start} -1 rest)
string(FIND "${rest}" "Store = <>" slot)
string(FIND "${rest}" "\n  end" close)
if(slot EQUAL -1 OR (NOT close EQUAL -1 AND close LESS slot))
  message(FATAL_ERROR "${INPUT}: ${COMPONENT} has no empty Store to fill")
endif()
string(SUBSTRING "${rest}" 0 ${slot} before)
math(EXPR after "${slot} + 10")
string(SUBSTRING "${rest}" ${after} -1 rest)

string(REPEAT "[0-9A-F]" 64 line)
set(items "")
foreach(entry ${ITEMS})
  string(FIND "${entry}" "|" bar)
  if(bar LESS 1)
    message(FATAL_ERROR "ITEMS entry '${entry}' is not name|package")
  endif()
  string(SUBSTRING "${entry}" 0 ${bar} name)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${entry}" ${bar} -1 package)
  file(READ ${package} data HEX)
  if(data STREQUAL "")
    message(FATAL_ERROR "${package} is empty")
  endif()
  string(TOUPPER "${data}" data)
  string(REGEX REPLACE "(${line})" "\\1\n          " data "${data}")
  string(REGEX REPLACE "\n          $" "" data "${data}")
  string(APPEND items "\n      item\n        Name = '${name}'\n        DataStream = {\n          ${data}}\n      end")
endforeach()
file(WRITE ${OUTPUT}.part "${head}${before}Store = <${items}>${rest}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
