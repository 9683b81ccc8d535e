# Turns the files under resources/ into the module's resource table: one byte
# array per file and one table entry (type, numeric identifier, data, size).
# Run as a script: cmake -DRESOURCE_ROOT=<dir> -DOUTPUT=<file.cpp> -P EmbedResources.cmake
#
# Each folder holds one resource type; a file's identifier is the number its
# name begins with ("440-violins.mid" is resource 440).
set(resource_folders "phrases|SMF_PHRASE|mid" "skins|BITMAP|png" "dialogs|DIALOG|rc" "strings|STRING_TABLE|txt" "menus|MENU|rc")

set(arrays "")
set(entries "")
set(count 0)
foreach(folder_entry ${resource_folders})
  string(REPLACE "|" ";" fields "${folder_entry}")
  list(GET fields 0 folder)
  list(GET fields 1 type)
  list(GET fields 2 extension)
  file(GLOB files "${RESOURCE_ROOT}/${folder}/*.${extension}")
  list(SORT files)
  foreach(path ${files})
    get_filename_component(name "${path}" NAME)
    if(NOT name MATCHES "^([0-9]+)")
      message(FATAL_ERROR "resource file without a numeric identifier: ${path}")
    endif()
    set(id "${CMAKE_MATCH_1}")
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    set(symbol "kResource_${type}_${id}")
    string(APPEND arrays "alignas(16) const uint8_t ${symbol}[] = {\n  ${bytes}};\n")
    string(APPEND entries "    {\"${type}\", ${id}u, ${symbol}, ${size}u},\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()

set(text "// Generated from the files under resources/ at build time. Do not edit.\n")
string(APPEND text "#include \"platform/ModuleResources.h\"\n\nnamespace {\n${arrays}}  // namespace\n\n")
# A closing entry keeps the array non-empty when there are no resources.
string(APPEND text "const ModuleResource kModuleResources[] = {\n${entries}    {\"\", 0u, nullptr, 0u},\n};\n")
string(APPEND text "const size_t kModuleResourceCount = ${count};\n")

# Leave an unchanged file alone so nothing rebuilds without need.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old_text)
  if(old_text STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
