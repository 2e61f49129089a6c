# Run by `cmake --install`: writes the desktop entry for the prefix being
# installed to (CMAKE_INSTALL_PREFIX, as `--prefix` gives it then) and
# installs it, so that its Exec names the launcher where it really is.
#
# Set by the install rule: MIXORA_DESKTOP_IN, MIXORA_DESKTOP_OUT,
# MIXORA_BINDIR and MIXORA_DATADIR (the install folders, relative to the
# prefix or absolute).
foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${MIXORA_${dir}}")
    set(full_${dir} "${MIXORA_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${MIXORA_${dir}}")
  endif()
endforeach()
set(program "${full_BINDIR}/mixora1-play")

# The Exec line: the program's path, in double quotes when it holds a
# character the desktop entry rules reserve ('"', '`', '$' and '\' escaped
# inside them, '%' doubled), then with the string value's escape of '\'.
if(program MATCHES "[=\n\r\t]")
  # The rules allow no '=' in the program; found on the PATH instead.
  message(WARNING "The install folder ${full_BINDIR} cannot be named in a desktop entry; "
                  "its Exec names mixora1-play, to be found on the PATH")
  set(exec "mixora1-play")
elseif(program MATCHES "[] \"'\\\\><~|&;$*?#()`%[]")
  set(exec "${program}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  # A desktop reads the program itself without undoing the "%%" and would
  # look for a file of that name: such a path goes to env as its argument,
  # where "%%" is read as '%'.
  if(program MATCHES "%")
    set(exec "env ${exec}")
  endif()
else()
  set(exec "${program}")
endif()
set(MIXORA_LAUNCHER "${exec}")
configure_file("${MIXORA_DESKTOP_IN}" "${MIXORA_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${full_DATADIR}/applications" TYPE FILE FILES "${MIXORA_DESKTOP_OUT}")
