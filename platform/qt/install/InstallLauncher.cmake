# Run by `cmake --install`: writes the launcher mixora1-play, the progress
# window's command mixora1-progress and their menu entries for the prefix being installed to (CMAKE_INSTALL_PREFIX, as
# `--prefix` gives it then), so that the launcher finds the game and its
# files and the entry's Exec names the launcher where it really is. Both are
# written straight to their place (under DESTDIR when it is set): nothing is
# written into the build folder.
#
# Set by the install rule: MIXORA_LAUNCHER_IN, MIXORA_DESKTOP_IN, when the
# progress window is built MIXORA_PROGRESS_IN and MIXORA_PROGRESS_DESKTOP_IN,
# MIXORA_EXEC_LINE (the program that writes an Exec line), and the install
# folders MIXORA_BINDIR (the launcher), MIXORA_GAMEDIR (the game's executable
# and modules), MIXORA_DATADIR (the shipped files) and MIXORA_SHAREDIR (where
# applications/ is), each relative to the prefix or absolute.
include("${CMAKE_CURRENT_LIST_DIR}/InstallPaths.cmake")
mixora_full_install_dirs(BINDIR GAMEDIR DATADIR SHAREDIR)

# The launcher names a folder from its own (so that the installed tree may be
# moved whole) when both are relative to the prefix, else by its full path.
function(mixora_folder_from_launcher dir out)
  if(IS_ABSOLUTE "${MIXORA_BINDIR}" OR IS_ABSOLUTE "${MIXORA_${dir}}")
    mixora_shell_word("${full_${dir}}" word)
  else()
    file(RELATIVE_PATH relative "/prefix/${MIXORA_BINDIR}" "/prefix/${MIXORA_${dir}}")
    if(relative STREQUAL "")
      set(relative ".")
    endif()
    mixora_shell_word("${relative}" word)
    set(word "\"$here\"/${word}")
  endif()
  set(${out} "${word}" PARENT_SCOPE)
endfunction()

# Writes `content` to `file` under DESTDIR with `mode` (644 or 755) and
# lists it among the installed files.
function(mixora_install_text file content mode)
  set(path "$ENV{DESTDIR}${file}")
  message(STATUS "Installing: ${path}")
  file(WRITE "${path}" "${content}")
  if(mode STREQUAL "755")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${path}" PARENT_SCOPE)
endfunction()

mixora_folder_from_launcher(GAMEDIR MIXORA_GAME_DIR)
mixora_folder_from_launcher(DATADIR MIXORA_DATA_DIR)

# Writes the command `name` on the path from the template `in`, and returns
# in `out` the Exec line that starts it, by the code that writes the items
# Add Icon makes.
function(mixora_install_command name in out)
  file(READ "${in}" launcher)
  string(CONFIGURE "${launcher}" launcher @ONLY)
  set(program "${full_BINDIR}/${name}")
  mixora_install_text("${program}" "${launcher}" 755)
  execute_process(COMMAND "${MIXORA_EXEC_LINE}" "${program}" OUTPUT_VARIABLE exec
                  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    # No Exec line may name that path (it holds '=' or a control character):
    # the command is to be found on the PATH instead.
    message(WARNING "The install folder ${full_BINDIR} cannot be named in a desktop entry; "
                    "its Exec names ${name}, to be found on the PATH")
    set(exec "${name}")
  endif()
  set(${out} "${exec}" PARENT_SCOPE)
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()

# The game's launcher and, when it is built, the progress window's command;
# their menu entries.
mixora_install_command(mixora1-play "${MIXORA_LAUNCHER_IN}" MIXORA_LAUNCHER)
set(entries "${MIXORA_DESKTOP_IN}|mixora1.desktop")
if(MIXORA_PROGRESS_IN)
  mixora_install_command(mixora1-progress "${MIXORA_PROGRESS_IN}" MIXORA_PROGRESS_LAUNCHER)
  list(APPEND entries "${MIXORA_PROGRESS_DESKTOP_IN}|mixora1-progress.desktop")
endif()
foreach(pair ${entries})
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 template)
  list(GET pair 1 name)
  file(READ "${template}" entry)
  string(CONFIGURE "${entry}" entry @ONLY)
  mixora_install_text("${full_SHAREDIR}/applications/${name}" "${entry}" 644)
endforeach()
