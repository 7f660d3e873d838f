# Installs the desktop entry with its Exec line naming the program by its
# full path in the installed tree: a menu entry started at login finds it so
# also where PREFIX/bin is not on the PATH (Debian puts ~/.local/bin there
# only at a login after that folder exists). Run by `cmake --install`, with
# TRALMONA_DESKTOP_SOURCE, TRALMONA_DESKTOP_TARGET and TRALMONA_BIN_DIR set.
set(program "${CMAKE_INSTALL_PREFIX}/${TRALMONA_BIN_DIR}/tralmona")
if(program MATCHES "[^A-Za-z0-9/._+-]")
  # The desktop entry's own quoting: a quoted argument, then the file's escapes.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
  set(program "\"${quoted}\"")
  string(REPLACE "\\" "\\\\" program "${program}")
endif()
file(READ "${TRALMONA_DESKTOP_SOURCE}" entry)
string(REGEX REPLACE "\nExec=tralmona\n" "\nExec=${program}\n" entry "${entry}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TRALMONA_DESKTOP_TARGET}")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
