// net-snmp, loaded with the first walk instead of with the bundle: with
// OpenSSL under it, its loading is most of the bundle's, and a printer that
// is not on the network is never walked. The walk calls the library's
// functions by their own names; this file defines them, each passing the
// call on to the library once loaded.
#pragma once

#include "platform/names.h"

namespace ZR_NS {

// Loads net-snmp once per process, on whichever thread asks first; false
// (and the reason said once on standard error) when it cannot be loaded,
// and then no function of the library may be called.
bool snmpLibraryLoaded();

}  // namespace ZR_NS
