# Writes a compiled message catalogue (.mo) as a C++ array, for a program that has no gettext to
# read it from a file: cmake -DCATALOGUE=de.mo -DOUTPUT=catalogue_de.inc -P embed_catalogue.cmake
file(READ ${CATALOGUE} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
get_filename_component(name ${CATALOGUE} NAME)
file(WRITE ${OUTPUT} "// Made from ${name} by embed_catalogue.cmake.\nconstexpr unsigned char germanCatalogue[] = {\n${bytes}\n};\n")
