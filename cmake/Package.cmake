# The Debian package, built by CPack from what `cmake --install` installs:
#   cmake --build build --target package     (or: cd build && cpack)
# writes build/swirlmond_<version>_<architecture>.deb.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME swirlmond)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Swirlmond Project")
set(CPACK_PACKAGE_CONTACT "The Swirlmond Project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated Taiji (yin-yang) screen saver")
set(CPACK_PACKAGE_DESCRIPTION
    "Swirlmond shows a Taiji figure turning in the middle of the screen, with five
rings of glowing streaks streaming onto it or away from it, a title banner
with a caption of your own, still or as an LED marquee, a background colour
that is fixed or changes, and a music file of your choice. A settings dialog
in 14 interface languages edits everything (swirlmond /c).")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Swirlmond Project")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(SWIRLMOND_WEBSITE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SWIRLMOND_WEBSITE})
endif()
# The architecture is the one `dpkg --print-architecture` names, CPack's
# default.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links come from dpkg-shlibdeps. Qt loads some
# pieces at run time, which that cannot see: the X11 platform plugin
# (qt6-qpa-plugins) and the multimedia backends (libffmpegmediaplugin.so,
# which Debian 12 ships in libqt6multimedia6 beside the library itself).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6multimedia6")
# Fonts for every interface language, as tools/install-deps.sh installs them
# for the tests: DejaVu for Latin, Cyrillic and Arabic, WenQuanYi Micro Hei for
# Chinese, Japanese and Korean, Lohit for Devanagari, and IPAGothic for the
# Japanese shapes of the characters Japanese shares with Chinese. And Qt's own
# translations, so that Qt's file and colour dialogs and the text fields'
# menus follow the interface language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-wqy-microhei, fonts-lohit-deva, fonts-ipafont-gothic, qt6-translations-l10n")

include(CPack)
