# The package: `cpack` in a build folder makes a .deb and a .tar.gz that
# install the VST3 bundle to /usr/lib/vst3, the LV2 bundle to /usr/lib/lv2
# and the Standalone app with its web view helper to /usr/bin. Each bundle
# carries its own copy of the helper beside its module.

get_target_property(kavel_vst3_bundle orvoKavel_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(kavel_lv2_bundle orvoKavel_LV2 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${kavel_vst3_bundle}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS
    COMPONENT plugin)
install(DIRECTORY "${kavel_lv2_bundle}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS
    COMPONENT plugin)
install(PROGRAMS "$<TARGET_FILE:orvoKavel_Standalone>" "$<TARGET_FILE:kavel_webview>"
    DESTINATION bin COMPONENT plugin)

set(CPACK_PACKAGE_NAME "orvokavel")
set(CPACK_PACKAGE_VENDOR "Wendmoor")
set(CPACK_PACKAGE_VERSION "${KAVEL_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "orvoKavel: a time-slicing audio effect as VST3, LV2 and a Standalone app")
set(CPACK_PACKAGE_CONTACT "Wendmoor")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KAVEL_WEB_SITE}")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_SET_DESTDIR OFF)
# The modules carry debug information in the test and release builds; the
# package does without it.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "orvokavel_${KAVEL_VERSION}_amd64")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# The libraries the modules and the app link (their NEEDED entries), and the
# ones the framework and the helper open at run time: X11 for windows, GTK
# and WebKitGTK for the web editor.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, zlib1g, libasound2, \
libfreetype6, libpng16-16, libjpeg62-turbo, libcurl4, libflac12, libvorbis0a, \
libvorbisenc2, libvorbisfile3, libogg0, libcpp-httplib0.11, libx11-6, libxext6, \
libxrandr2, libxinerama1, libxcursor1, libgtk-3-0, libwebkit2gtk-4.1-0")
include(CPack)
