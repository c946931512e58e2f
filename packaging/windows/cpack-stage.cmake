# Run by cpack once the files are staged, before each package is made.
# Makes the packages depend on the files alone: one time (the commit's,
# SOURCE_DATE_EPOCH) and fixed modes on everything, whatever the clock and
# umask of the build; and the setup program's file lists in sorted order,
# where NSIS's `File /r` would follow the order of the directory listing.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/*")
list(REMOVE_ITEM folders ${files})
list(SORT files)
list(SORT folders)

# Signed before anything is packed, so that the package carries the signed
# files (scripts/sign-windows.sh; only with a certificate). cpack stages the
# files anew for each package: each file is signed once, and every package
# gets those very bytes (a signature carries its time).
if(DEFINED ENV{ZYK_SIGN_PKCS12} AND NOT "$ENV{ZYK_SIGN_PKCS12}" STREQUAL "")
    set(signed_folder "${CPACK_TOPLEVEL_DIRECTORY}/../signed")
    file(SHA256 "$ENV{ZYK_SIGN_PKCS12}" certificate)
    foreach(file IN ITEMS zykgen.exe zykgen-cli.exe zykgen-printing.dll)
        file(SHA256 "${stage}/${file}" unsigned)
        string(SHA256 key "${certificate} ${unsigned}")
        set(signed "${signed_folder}/${key}")
        if(NOT EXISTS "${signed}")
            file(MAKE_DIRECTORY "${signed_folder}")
            file(COPY_FILE "${stage}/${file}" "${signed}.unsigned")
            execute_process(COMMAND bash "${CPACK_ZYK_SIGN_SCRIPT}" "${signed}.unsigned"
                COMMAND_ERROR_IS_FATAL ANY)
            file(RENAME "${signed}.unsigned" "${signed}")
        endif()
        file(COPY_FILE "${signed}" "${stage}/${file}")
    endforeach()
    # The uninstaller exists only inside the setup program: makensis signs it there.
    file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/sign-uninstaller.nsh"
        "!uninstfinalize 'bash \"${CPACK_ZYK_SIGN_SCRIPT}\" \"%1\"' = 0\n")
else()
    file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/sign-uninstaller.nsh" "")
endif()
foreach(file IN LISTS files)
    file(CHMOD "${stage}/${file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
foreach(folder IN LISTS folders)
    file(CHMOD "${stage}/${folder}" DIRECTORY_PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" "${stage}" ${files} ${folders}
        WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
endif()

# The setup program's lists: what it installs, folder by folder, and what
# its uninstaller takes away again (deepest folders first).
set(install "")
set(uninstall "")
set(current "-")
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    if(NOT folder STREQUAL current)
        # $INSTDIR for the top, $INSTDIR\sub\folder below it
        string(REGEX REPLACE "/$" "" target "$INSTDIR/${folder}")
        string(REPLACE "/" "\\" target "${target}")
        string(APPEND install "    SetOutPath \"${target}\"\n")
        set(current "${folder}")
    endif()
    string(APPEND install "    File \"${stage}/${file}\"\n")
    string(APPEND uninstall "    Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
string(APPEND install "    SetOutPath \"$INSTDIR\"\n")
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND uninstall "    RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
# Every program it installs, for the uninstaller to check that none runs.
set(programs "")
foreach(file IN LISTS files)
    if(file MATCHES "^([^/]+)\\.exe$")
        string(APPEND programs "        !insertmacro FindRunning \"${CMAKE_MATCH_1}\"\n")
    endif()
endforeach()
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/installed-programs.nsh" "${programs}")
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/install-files.nsh" "${install}")
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/uninstall-files.nsh" "${uninstall}")
