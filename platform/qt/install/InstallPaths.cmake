# Shared by the install scripts run by `cmake --install`.

# Sets full_<DIR> to each install folder MIXORA_<DIR> (relative to the
# prefix being installed to, or absolute) as a full path.
macro(mixora_full_install_dirs)
  foreach(dir ${ARGN})
    if(IS_ABSOLUTE "${MIXORA_${dir}}")
      set(full_${dir} "${MIXORA_${dir}}")
    else()
      set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${MIXORA_${dir}}")
    endif()
  endforeach()
endmacro()

# `text` as one word of a shell command line, in single quotes.
function(mixora_shell_word text out)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()
