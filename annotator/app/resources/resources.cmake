# velmora's resources besides its form: manifest, version block and icon, added to
# velmora_resources. Included from the program's CMakeLists.
#
# The icon is kept next to the script (scripts/make_icon.py drew it); the version header and
# the manifest are made in the build tree from the project's version. The resource compiler
# finds them through include folders set on the script alone.

set(_velmora_script ${CMAKE_CURRENT_LIST_DIR}/resources.rc)
set(_velmora_made ${CMAKE_CURRENT_BINARY_DIR}/resources)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${_velmora_made}/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.manifest.in ${_velmora_made}/velmora.manifest
               @ONLY)

# The manifest and the icon are resource files, not includes, so the dependency scan does not
# see them.
set(_velmora_files ${CMAKE_CURRENT_LIST_DIR}/velmora.ico ${_velmora_made}/velmora.manifest
    ${_velmora_made}/version.h)

target_sources(velmora_resources PRIVATE ${_velmora_script})
set_source_files_properties(${_velmora_script} PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR};${_velmora_made}"
  OBJECT_DEPENDS "${_velmora_files}")
