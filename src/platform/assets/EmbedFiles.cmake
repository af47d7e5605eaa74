# cmake -DROOT=<folder> -DOUT=<file.cpp> -P EmbedFiles.cmake
# Writes every file under ROOT as a byte array and a name table for
# plat::EmbeddedFiles. Names are paths relative to ROOT with '/' separators.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(SORT files)
set(body "// Generated from assets/embedded by EmbedFiles.cmake; do not edit.\n#include \"platform/assets/EmbeddedFiles.h\"\n\nnamespace {\n")
set(table "")
set(index 0)
foreach(rel IN LISTS files)
  file(READ ${ROOT}/${rel} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # a trailing zero keeps empty files legal and text files terminated
  string(APPEND body "const unsigned char d${index}[] = {${bytes}0x00};\n")
  string(APPEND table "    {\"${rel}\", d${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nnamespace plat::embedded_data {\nextern const EmbeddedFile FILES[];\nextern const std::size_t FILE_COUNT;\nconst EmbeddedFile FILES[] = {\n${table}    {\"\", nullptr, 0},\n};\nconst std::size_t FILE_COUNT = ${index};\n}  // namespace plat::embedded_data\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
