# Run last by `cmake --install`: writes the script `uninstall` into the
# game's folder, which removes every file this install put in (itself among
# them) and then, when they are left empty, the game's own folders and the
# folders the install made (MIXORA_MADE_FOLDERS, noted by InstallFolders.cmake
# when the install began), and no other. The player's game folder and
# settings are the player's and stay.
#
# Set by the install rule: MIXORA_GAMEDIR, MIXORA_DATADIR (relative to the
# prefix or absolute) and MIXORA_MANIFEST (the list cmake --install writes
# into the build folder at its end).
include("${CMAKE_CURRENT_LIST_DIR}/InstallPaths.cmake")
mixora_full_install_dirs(GAMEDIR DATADIR)

set(script "${full_GAMEDIR}/uninstall")
set(files ${CMAKE_INSTALL_MANIFEST_FILES} "$ENV{DESTDIR}${script}")
list(REMOVE_DUPLICATES files)
set(words "")
foreach(file IN LISTS files)
  # The places the files end up in, without the staging folder.
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    string(LENGTH "$ENV{DESTDIR}" length)
    string(SUBSTRING "${file}" ${length} -1 file)
  endif()
  mixora_shell_word("${file}" word)
  string(APPEND words " \\\n  ${word}")
endforeach()
# Deepest first: a folder comes after the folders in it. A name with a line
# break is left out (the next install reads the list back line by line).
set(folders ${MIXORA_MADE_FOLDERS} "${full_GAMEDIR}" "${full_DATADIR}")
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
set(folder_words "")
foreach(folder IN LISTS folders)
  if(folder MATCHES "\n")
    continue()
  endif()
  mixora_shell_word("${folder}" word)
  string(APPEND folder_words " \\\n  ${word}")
endforeach()
set(content "#!/bin/sh
# Removes Kid's Mixora as `cmake --install` put it in: its files, then its
# own folders and those its install made, each when it is left empty. The
# player's game folder (~/.local/share/mixora1) and settings
# (~/.config/mixora) stay.
set -e
rm -f --${words}
for dir in${folder_words}; do
  rmdir -- \"$dir\" 2>/dev/null || true
done
echo \"Kid's Mixora is removed.\"
")
set(path "$ENV{DESTDIR}${script}")
message(STATUS "Installing: ${path}")
file(WRITE "${path}" "${content}")
file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")

# cmake --install ends by writing its list of installed files into the build
# folder. One left there by an install as another user (sudo) would stop
# this install at its very end; it is replaced instead.
if(EXISTS "${MIXORA_MANIFEST}")
  execute_process(COMMAND test -w "${MIXORA_MANIFEST}" RESULT_VARIABLE writable)
  if(NOT writable EQUAL 0)
    file(REMOVE "${MIXORA_MANIFEST}")
  endif()
endif()
