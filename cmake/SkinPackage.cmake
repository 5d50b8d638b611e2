# add_skin_package(OUTPUT file FOLDER dir [DEPENDS files...])
# Packs the skin in FOLDER (one INI text and its BMP files) into the package
# file OUTPUT with the build's own skinpack; a target of the same directory
# that lists OUTPUT as a source or dependency makes it. A FOLDER that the
# build itself fills (a skin drawn by a generator) names what fills it in
# DEPENDS, since its files do not exist yet when the build is configured.
#
# The program's skins are drawn and packed in resources/CMakeLists.txt. Other
# directories find the results through global properties, and make their
# targets depend on the target `skin_packages` that builds them:
#   Q740_SKIN_PACKAGE        the packed package of the program's own skin
#   Q740_PROBE_SKIN_PACKAGE  the packed package of the probe skin (tests)
#   Q740_PROBE_SKIN_HEADER   ProbeSkinColours.h: the probe skin's element
#                            table and colour code
# for example:
#   get_property(package GLOBAL PROPERTY Q740_SKIN_PACKAGE)
#   add_dependencies(my_target skin_packages)
# The interface library `probe_skin` carries the include folder of
# ProbeSkinColours.h and the dependency on `skin_packages`.
function(add_skin_package)
  cmake_parse_arguments(S "" "OUTPUT;FOLDER" "DEPENDS" ${ARGN})
  # What fills a generated folder stands for its files; a folder of the
  # source tree is watched file by file.
  set(inputs ${S_DEPENDS})
  if(NOT S_DEPENDS)
    file(GLOB inputs CONFIGURE_DEPENDS ${S_FOLDER}/*.ini ${S_FOLDER}/*.INI ${S_FOLDER}/*.bmp ${S_FOLDER}/*.BMP)
  endif()
  add_custom_command(OUTPUT ${S_OUTPUT}
    COMMAND skinpack ${S_FOLDER} ${S_OUTPUT}
    DEPENDS skinpack ${inputs}
    COMMENT "Packing the skin in ${S_FOLDER}")
endfunction()
