# What `cmake --install` puts below the prefix (GNU layout):
#   bin/pde-host
#   lib/<multiarch>/zr450-9/pde-host-ui                 its window part, which pde-host becomes
#   lib/<multiarch>/zr450-9/pde-host-pdf.so             the preview's PDF pages, loaded with the first PDF
#   lib/<multiarch>/zr450-9/pde-host-page               draws one preview page, a bounded child
#   lib/<multiarch>/zr450-9/pde-host-pages.so           a job's chosen PDF pages, loaded with the first such job
#   lib/<multiarch>/zr450-9/pde-host-printers.so        the printers command, which pde-host loads
#   lib/<multiarch>/zr450-9/ZR450ColorOptions.plugin   the bundle, its translations inside
#   lib/cups/filter/zr450-9-color-options             the CUPS filter the PPD names (ServerBin)
#   share/ppd/zr450-9/ZR450-9.ppd                     where CUPS's lpinfo -m looks
#   share/zr450-9/Icons, share/zr450-9/Profiles       the printer's files
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man1

install(TARGETS pde-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pde-host-ui pde-host-page RUNTIME DESTINATION ${ZR_INSTALL_BUNDLE_PARENT})
install(TARGETS pde-host-pdf pde-host-pages pde-host-printers LIBRARY DESTINATION ${ZR_INSTALL_BUNDLE_PARENT})

set(zr_installed_bundle ${ZR_INSTALL_BUNDLE_PARENT}/${ZR_BUNDLE_NAME})
install(TARGETS ZR450ColorOptions LIBRARY DESTINATION ${zr_installed_bundle}/Contents/Linux)
# The installed bundle's Info.plist names the installed printer files.
install(FILES ${CMAKE_BINARY_DIR}/install/Info.plist DESTINATION ${zr_installed_bundle}/Contents)
install(DIRECTORY ${ZR_BUNDLE_DIR}/Contents/Resources DESTINATION ${zr_installed_bundle}/Contents)

# The PPD with the constraint lines generated from the rule table.
install(FILES ${ZR_GENERATED_PPD} DESTINATION ${ZR_INSTALL_PPD_DIR})
# CUPS looks for filters in its ServerBin, lib/cups (not the multiarch
# library folder), below the same prefix.
install(TARGETS zr450-9-color-options RUNTIME DESTINATION lib/cups/filter)

# Below the prefix they move with it (cmake --install --prefix, an unpacked tree).
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${ZR_PRINTER_FILES_DIR}" NORMALIZE zr_files_below_prefix)
if(zr_files_below_prefix)
  file(RELATIVE_PATH zr_printer_files_destination ${CMAKE_INSTALL_PREFIX} ${ZR_PRINTER_FILES_DIR})
else()
  set(zr_printer_files_destination ${ZR_PRINTER_FILES_DIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/resources/fileExistZR450-9.icns
        DESTINATION ${zr_printer_files_destination}/Icons)
install(DIRECTORY DESTINATION ${zr_printer_files_destination}/Profiles)

set(zr_desktop_id ${ZR_VENDOR_PREFIX}.pde_host)
configure_file(${CMAKE_SOURCE_DIR}/resources/linux/pde-host.desktop.in
               ${CMAKE_BINARY_DIR}/install/${zr_desktop_id}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/linux/pde-host.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install/${zr_desktop_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/${zr_desktop_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/install/${zr_desktop_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/linux/icons/${size}/zr450-9-pde-host.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/docs/pde-host.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
