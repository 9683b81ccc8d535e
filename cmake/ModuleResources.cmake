# The module resources (phrase files, skin bitmaps, and later the editor's
# strings and menus) are embedded into the platform layer as one generated source.
file(GLOB_RECURSE module_resource_files CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/phrases/*.mid
  ${CMAKE_SOURCE_DIR}/resources/skins/*.png
  ${CMAKE_SOURCE_DIR}/resources/dialogs/*.rc
  ${CMAKE_SOURCE_DIR}/resources/strings/*.txt
  ${CMAKE_SOURCE_DIR}/resources/menus/*.rc)
set(module_resource_source ${CMAKE_BINARY_DIR}/generated/ModuleResourceTable.cpp)
add_custom_command(
  OUTPUT ${module_resource_source}
  COMMAND ${CMAKE_COMMAND} -DRESOURCE_ROOT=${CMAKE_SOURCE_DIR}/resources -DOUTPUT=${module_resource_source}
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
  DEPENDS ${module_resource_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
  COMMENT "Embedding module resources"
  VERBATIM)
target_sources(belvantine_platform PRIVATE ${module_resource_source})
