# Run by `cmake --install` (see CMakeLists.txt): copies into the deployment
# folder every DLL that the programs and the plug-ins import, followed through
# the DLLs found, from the folders given (Qt's, the compiler's run time).
# Imports found in none of them are Windows' own (kernel32, user32, …).
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${ZYK_OBJDUMP}")

# Windows ignores the case of DLL names; this file system does not, and CMake
# looks them up in lower case (3.25) or as imported (3.31): search a folder of
# links under both names.
set(links "${ZYK_DEPLOY_WORK}/dll-links")
file(REMOVE_RECURSE "${links}")
file(MAKE_DIRECTORY "${links}")
foreach(folder IN LISTS ZYK_DLL_FOLDERS)
    file(GLOB dlls "${folder}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" lower)
        foreach(link IN ITEMS "${name}" "${lower}")
            if(NOT EXISTS "${links}/${link}")
                file(CREATE_LINK "${dll}" "${links}/${link}" SYMBOLIC)
            endif()
        endforeach()
    endforeach()
endforeach()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${ZYK_EXECUTABLES}
    MODULES ${ZYK_MODULES}
    DIRECTORIES "${links}"
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR windows_own
    # API sets: names that Windows maps onto its own DLLs.
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-")
message(STATUS "Windows' own DLLs, not shipped: ${windows_own}")

foreach(link IN LISTS found)
    file(REAL_PATH "${link}" dll)
    file(INSTALL "${dll}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
    if(CMAKE_INSTALL_DO_STRIP)
        get_filename_component(name "${dll}" NAME)
        execute_process(COMMAND "${ZYK_STRIP}" --strip-unneeded "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${name}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
