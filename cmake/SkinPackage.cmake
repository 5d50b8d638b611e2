# add_skin_package(OUTPUT file FOLDER dir)
# Packs the skin in FOLDER (one INI text and its BMP files) into the package
# file OUTPUT with the build's own skinpack; a target of the same directory
# that lists OUTPUT as a source or dependency makes it.
function(add_skin_package)
  cmake_parse_arguments(S "" "OUTPUT;FOLDER" "" ${ARGN})
  file(GLOB inputs CONFIGURE_DEPENDS ${S_FOLDER}/*.ini ${S_FOLDER}/*.INI ${S_FOLDER}/*.bmp ${S_FOLDER}/*.BMP)
  add_custom_command(OUTPUT ${S_OUTPUT}
    COMMAND skinpack ${S_FOLDER} ${S_OUTPUT}
    DEPENDS skinpack ${inputs}
    COMMENT "Packing the skin in ${S_FOLDER}")
endfunction()
