# cmake -DOUTPUT=file.cpp -DICON_DIR=dir -DSIZES="16;32" -P embed_icons.cmake
# Writes the PNG files of the program icon as byte arrays.
include(${CMAKE_CURRENT_LIST_DIR}/embed_bytes.cmake)
set(body "// Written by the build from data/icons; not edited by hand.\n#include \"resources/app_icon.h\"\n\nnamespace tarvik {\nnamespace {\n")
set(table "")
foreach(size ${SIZES})
  embed_bytes_of(${ICON_DIR}/de.velmora.tarvik-${size}.png bytes)
  string(APPEND body "const unsigned char png${size}[] = {\n${bytes}};\n")
  string(APPEND table "    {${size}, png${size}, sizeof png${size}},\n")
endforeach()
string(APPEND body "const IconImage images[] = {\n${table}};\n}  // namespace\n\n")
string(APPEND body "std::span<const IconImage> AppIconImages() { return images; }\n\n}  // namespace tarvik\n")
embed_write_if_different(${OUTPUT} "${body}")
