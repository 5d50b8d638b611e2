# add_form_resources(<target> <FormClass> <description> [<FormClass> <description>]...)
#
# Embeds form descriptions in a Windows program as RCDATA resources named
# after the form class, where ReadFormResource finds them. The descriptions
# are UTF-8 in the source tree; the reader works on the program's GBK text,
# so each file is converted to GBK at build time (a character outside GBK
# fails the build). Call it in the directory that defines the target, once
# per target with all of its forms; relative paths are taken from there.
include_guard(GLOBAL)

if(WIN32)
  enable_language(RC)
endif()
set(FORM_TO_GBK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/FormToGbk.cmake)

function(add_form_resources target)
  if(NOT WIN32)
    return()
  endif()
  set(forms ${ARGN})
  list(LENGTH forms count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "add_form_resources(${target} ...): pairs of form class and description file expected")
  endif()
  get_target_property(done ${target} FORM_RESOURCES)
  if(done)
    message(FATAL_ERROR "add_form_resources(${target} ...): one call per target")
  endif()
  set_target_properties(${target} PROPERTIES FORM_RESOURCES ON)

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  set(rc ${dir}/forms.rc)
  set(rc_text "")
  set(converted)
  while(forms)
    list(POP_FRONT forms name file)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(gbk ${dir}/${name}.gbk)
    add_custom_command(OUTPUT ${gbk}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${gbk} -P ${FORM_TO_GBK_SCRIPT}
      DEPENDS ${file} ${FORM_TO_GBK_SCRIPT}
      COMMENT "Converting form description ${name} to GBK"
      VERBATIM)
    string(APPEND rc_text "${name} RCDATA \"${gbk}\"\n")
    list(APPEND converted ${gbk})
  endwhile()
  file(GENERATE OUTPUT ${rc} CONTENT "${rc_text}")
  set_source_files_properties(${rc} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${converted}")
  target_sources(${target} PRIVATE ${rc} ${converted})
endfunction()

# add_main_form_resources(<target>)
#
# Embeds the main window's form description, with the skin the build stores
# in it (app/CMakeLists.txt makes it), and the skin engine's bitmaps.
function(add_main_form_resources target)
  if(NOT WIN32)
    return()
  endif()
  get_property(description GLOBAL PROPERTY Q740_MAIN_FORM_DESCRIPTION)
  add_form_resources(${target} TMainForm ${description})
  add_dependencies(${target} main_form_description)
  target_link_libraries(${target} PRIVATE skin_resources)
endfunction()
