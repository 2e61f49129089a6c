# Run first by `cmake --install`: notes which of the folders the install is
# to put files in are not there yet, each with the folders above it up to one
# that is, as MIXORA_MADE_FOLDERS (full paths, without DESTDIR). The uninstall
# script (InstallUninstaller.cmake, run last) removes those when they are
# left empty, and no folder that was there before. Folders an earlier
# install of the game made, as its uninstall script lists them, count as made
# by the game too, so that installing again over it changes nothing.
#
# Set by the install rule: MIXORA_FOLDERS (each relative to the prefix or
# absolute) and MIXORA_GAMEDIR.
include("${CMAKE_CURRENT_LIST_DIR}/InstallPaths.cmake")
mixora_full_install_dirs(GAMEDIR)

set(MIXORA_MADE_FOLDERS "")
foreach(folder IN LISTS MIXORA_FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  cmake_path(NORMAL_PATH folder)
  string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")
  while(NOT EXISTS "$ENV{DESTDIR}${folder}" AND NOT IS_SYMLINK "$ENV{DESTDIR}${folder}")
    list(APPEND MIXORA_MADE_FOLDERS "${folder}")
    cmake_path(GET folder PARENT_PATH parent)
    if(parent STREQUAL folder OR parent STREQUAL "")
      break()
    endif()
    set(folder "${parent}")
  endwhile()
endforeach()

# The folders of an earlier install's script: its lines "  'FOLDER' \" after
# "for dir in \" (see InstallUninstaller.cmake), each FOLDER a shell word.
set(earlier "$ENV{DESTDIR}${full_GAMEDIR}/uninstall")
if(EXISTS "${earlier}")
  file(READ "${earlier}" script)
  string(FIND "${script}" "\nfor dir in \\\n" at)
  if(at GREATER_EQUAL 0)
    string(SUBSTRING "${script}" ${at} -1 script)
    string(FIND "${script}" "; do\n" end)
    string(SUBSTRING "${script}" 0 ${end} script)
    string(REGEX MATCHALL "\n  '[^\n]*'" words "${script}")
    foreach(word IN LISTS words)
      string(REGEX REPLACE "^\n  '(.*)'$" "\\1" folder "${word}")
      string(REPLACE "'\\''" "'" folder "${folder}")
      list(APPEND MIXORA_MADE_FOLDERS "${folder}")
    endforeach()
  endif()
endif()
list(REMOVE_DUPLICATES MIXORA_MADE_FOLDERS)
