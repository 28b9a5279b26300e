# velmora's resources: manifest, version block and icon. Included from the program's
# CMakeLists; sets VELMORA_RESOURCE_RC, the resource script to add to its sources.
#
# The icon is drawn at build time into the build tree, and the version header and the
# manifest are made there from the project's version. The resource compiler finds them, and
# the files next to the script, through include folders set on the script alone.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VELMORA_RESOURCE_RC ${CMAKE_CURRENT_LIST_DIR}/resources.rc)

# What is made at build time: the icon, the version header and the manifest.
set(_velmora_made ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(_velmora_icon ${_velmora_made}/velmora.ico)

# The version block and the manifest take the project's version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${_velmora_made}/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.manifest.in ${_velmora_made}/velmora.manifest
               @ONLY)

cmake_path(SET _velmora_icon_script NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../../../scripts/make_icon.py)

add_custom_command(
  OUTPUT ${_velmora_icon}
  COMMAND Python3::Interpreter ${_velmora_icon_script} ${_velmora_icon}
  DEPENDS ${_velmora_icon_script}
  COMMENT "Drawing velmora.ico"
  VERBATIM)

set_source_files_properties(${VELMORA_RESOURCE_RC} PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR};${_velmora_made}"
  # The manifest and the icon are resource files, not includes, so the dependency scan
  # does not see them.
  OBJECT_DEPENDS "${_velmora_icon};${_velmora_made}/velmora.manifest;${_velmora_made}/version.h")
