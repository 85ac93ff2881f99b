# The web service's hosts are fixed when the program is built. The shipped program uses
# these; tests and the demo build hand the core an Endpoints value of their own.
set(DADUDEZ_PRODUCTION_HOST "billetterie.dadudez.fr" CACHE STRING
    "Host of the production service (HTTPS on port 443); also the host of the ticket list")
set(DADUDEZ_STAGING_HOST "recette.dadudez.fr" CACHE STRING
    "Host of the staging service (HTTPS on port 2220), used when started with 'test'")
set(DADUDEZ_PROBE_TEST_HOST "sonde.dadudez.fr" CACHE STRING
    "Host of the reachability probe used when started with 'test' (HTTPS on port 2220)")
set(DADUDEZ_PROBE_PW "0123456789ABCDEF0123456789ABCDEF" CACHE STRING
    "The probe's fixed credential: 32 hexadecimal characters")
set(DADUDEZ_PROBE_LG "sonde" CACHE STRING "The probe's fixed account name")
set(DADUDEZ_EXTRA_CA_BUNDLE "" CACHE FILEPATH
    "Optional PEM file of extra trusted certificate authorities, beside the system's store")
set(DADUDEZ_DEMO_PORT "47443" CACHE STRING
    "Loopback port of service-sim that the demo build (dadudez-demo) talks to")
