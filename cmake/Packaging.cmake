# `cpack -G DEB` in a build folder makes a Debian package of what Install.cmake lays down.
# Shared-library dependencies are found by dpkg-shlibdeps; the ones no library link shows
# are declared by hand.
set(CPACK_PACKAGE_NAME "dadudez")
set(CPACK_PACKAGE_VENDOR "morvanel")
set(DADUDEZ_PACKAGE_CONTACT "Dadudez maintainers <maintainers@dadudez.example>" CACHE STRING
    "Maintainer field of the Debian package: name and e-mail address")
set(CPACK_PACKAGE_CONTACT "${DADUDEZ_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Box office tool that keeps a ticket-reading terminal and the ticketing service in step")
set(CPACK_PACKAGE_DESCRIPTION
    "Dadudez uploads the ticket checks held on a hand-held ticket-reading terminal, on its
serial cradle, to the ticketing web service, then writes the chosen performance's ticket
base to the terminal. The interface is in French.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The service's certificate is checked against the system's store; serial ports need the
# operator in group dialout, which the package leaves to the administrator. The dialogs are
# laid out for Arial's metrics, which Liberation Sans shares: without it their texts are cut.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, fonts-liberation")
# "Imprimer" opens the ticket list in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
