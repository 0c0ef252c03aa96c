# What `cmake --install` puts beside the program (app/CMakeLists.txt installs
# the program itself): on Linux and other freedesktop systems the icons, the
# desktop entry and, once the project has its description file, the
# XScreenSaver hack. All folders come from GNUInstallDirs.

if(NOT UNIX OR APPLE)
    return()
endif()

# The icons, drawn at build time by tools/write_icons from the same code as
# the window icon, at the sizes of the hicolor theme's fixed-size folders.
set(SWIRLMOND_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_theme_dir ${PROJECT_BINARY_DIR}/icons/hicolor)
set(icon_files)
foreach(size IN LISTS SWIRLMOND_ICON_SIZES)
    list(APPEND icon_files ${icon_theme_dir}/${size}x${size}/apps/swirlmond.png)
endforeach()
if(CMAKE_CROSSCOMPILING)
    message(STATUS "Cross-compiling: the icons are not drawn and not installed")
else()
    add_custom_command(OUTPUT ${icon_files}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:write_icons> ${icon_theme_dir} ${SWIRLMOND_ICON_SIZES}
        DEPENDS write_icons
        COMMENT "Drawing the program's icons"
        VERBATIM)
    # Built by the default build, which `cmake --install` expects to be done.
    add_custom_target(swirlmond_icons ALL DEPENDS ${icon_files})
    foreach(size IN LISTS SWIRLMOND_ICON_SIZES)
        install(FILES ${icon_theme_dir}/${size}x${size}/apps/swirlmond.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()

# The desktop entry: the program in the application menu, with the settings
# dialog (`swirlmond /c`) as its action.
set(desktop_entry ${PROJECT_SOURCE_DIR}/desktop/swirlmond.desktop)
install(FILES ${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(SWIRLMOND_BUILD_TESTS AND DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_entry})
    # The validator reports some faults as hints and still exits with 0.
    set_tests_properties(desktop_entry PROPERTIES FAIL_REGULAR_EXPRESSION "error:|warning:|hint:")
endif()

# XScreenSaver: the program's description file in XScreenSaver's
# configuration folder, and the program as a hack in the folder XScreenSaver
# starts hacks from (Debian's xscreensaver: /usr/libexec/xscreensaver), as a
# relative link to the installed program. Only when the description file is
# in the source tree.
set(xscreensaver_config ${PROJECT_SOURCE_DIR}/xscreensaver/swirlmond.xml)
if(EXISTS ${xscreensaver_config})
    install(FILES ${xscreensaver_config}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
    set(hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
    file(RELATIVE_PATH hack_target ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
         ${CMAKE_INSTALL_FULL_BINDIR}/swirlmond)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/xscreensaver)
    file(CREATE_LINK ${hack_target} ${PROJECT_BINARY_DIR}/xscreensaver/swirlmond SYMBOLIC)
    # Installing a link installs the link, not what it points to.
    install(FILES ${PROJECT_BINARY_DIR}/xscreensaver/swirlmond DESTINATION ${hack_dir})
    # XScreenSaver's settings program lists the hack by this file: it must be
    # well-formed, name the program, start it with --root, tell where its own
    # settings are, and offer no option that the program does not understand.
    find_program(XMLLINT xmllint)
    if(SWIRLMOND_BUILD_TESTS AND XMLLINT)
        add_test(NAME xscreensaver_config
                 COMMAND ${XMLLINT} --xpath
                         "/screensaver[@name='swirlmond' and @_label='Swirlmond'
                           and count(command)=1 and command/@arg='--root'
                           and contains(_description, 'swirlmond /c')
                           and not(number|boolean|select|string|file|hgroup|vgroup)]"
                         ${xscreensaver_config})
    endif()
endif()
