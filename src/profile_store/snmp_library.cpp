/*
 * Reaches net-snmp through a table of function pointers instead of linking to it. One macro list
 * of names produces both the table's fields and the lookups that fill them, so a name added there
 * gains both and needs only a forwarder at the end. The first use of snmp() fills the table, and
 * later uses only read it. The forwarders don't test their pointers, so snmpLibraryLoaded must
 * have answered true before any of them runs.
 */
#include "profile_store/snmp_library.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/os/shared_library.h"

namespace ZR_NS {

namespace {

// Every function of the library that the walk calls.
#define ZR_SNMP_FUNCTIONS(X)     \
  X(netsnmp_ds_get_boolean)      \
  X(netsnmp_ds_get_string)       \
  X(netsnmp_ds_register_config)  \
  X(netsnmp_ds_set_boolean)      \
  X(netsnmp_ds_set_int)          \
  X(netsnmp_ds_toggle_boolean)   \
  X(netsnmp_parse_args)          \
  X(netsnmp_register_loghandler) \
  X(print_variable)              \
  X(snmp_add_null_var)           \
  X(snmp_close)                  \
  X(snmp_free_pdu)               \
  X(snmp_oid_compare)            \
  X(snmp_open)                   \
  X(snmp_parse_oid)              \
  X(snmp_pdu_create)             \
  X(snmp_perror)                 \
  X(snmp_sess_perror)            \
  X(snmp_synch_response)

// The function pointers lead into the opened library, so library has to stay open for as long as
// any of them may be called. complete is true only when the library opened and every listed name
// was found.
struct SnmpLibrary {
  std::unique_ptr<platform::SharedLibrary> library;
  bool complete = false;
// The type comes from the net-snmp header, so a pointer can't disagree with the declared function.
// decltype doesn't evaluate its operand and so needs no linked symbol. The leading :: picks the
// global function rather than the field of the same name.
#define ZR_SNMP_FIELD(name) decltype(&::name) name = nullptr;
  ZR_SNMP_FUNCTIONS(ZR_SNMP_FIELD)
#undef ZR_SNMP_FIELD
};

// Doesn't throw on a missing library or function itself: it returns a table with complete false,
// and the fields it didn't find stay null.
SnmpLibrary load() {
  SnmpLibrary loaded;
  std::string why;
  loaded.library = platform::SharedLibrary::open(ZR_NETSNMP_SONAME, &why);
  if (loaded.library) {
    // Assumed true until a lookup fails. The lookups go on after a failure, so why ends up with
    // the last missing name: if snmp_close and snmp_open are both absent, it names snmp_open.
    loaded.complete = true;
#define ZR_SNMP_RESOLVE(name)                                                       \
  loaded.name = reinterpret_cast<decltype(&::name)>(loaded.library->symbol(#name)); \
  if (!loaded.name) {                                                               \
    loaded.complete = false;                                                        \
    why = std::string(ZR_NETSNMP_SONAME " has no ") + #name;                        \
  }
    ZR_SNMP_FUNCTIONS(ZR_SNMP_RESOLVE)
#undef ZR_SNMP_RESOLVE
  }
  if (!loaded.complete) std::cerr << "ZR450ColorOptions: no printer profiles: " << why << std::endl;
  return loaded;
}

// Kept for the process's life: a walk may still run on the worker while
// the host ends.
const SnmpLibrary& snmp() {
  // C++ runs this initializer once, and a second thread arriving meanwhile waits for it. A failed
  // load is kept as well, so it isn't tried again. Since only a pointer is static, no destructor
  // closes the library at exit.
  static const SnmpLibrary* const library = new SnmpLibrary(load());
  return *library;
}

}  // namespace

// The first call does the loading and can take noticeably longer than later ones, which only read
// the stored result.
bool snmpLibraryLoaded() {
  return snmp().complete;
}

}  // namespace ZR_NS

// The library's functions under their own names, hidden so that they never
// stand in for the library's own inside it or another program.
#define ZR_SNMP_HIDDEN extern "C" __attribute__((visibility("hidden")))
using ZR_NS::snmp;

// Here and below, the name after snmp() selects the table's field, not the enclosing function, so
// the call doesn't recurse. Each signature has to match the net-snmp header, which already
// declares the function.
ZR_SNMP_HIDDEN int netsnmp_ds_get_boolean(int storeid, int which) {
  return snmp().netsnmp_ds_get_boolean(storeid, which);
}
ZR_SNMP_HIDDEN char* netsnmp_ds_get_string(int storeid, int which) {
  return snmp().netsnmp_ds_get_string(storeid, which);
}
ZR_SNMP_HIDDEN int netsnmp_ds_register_config(u_char type, const char* ftype, const char* token,
                                              int storeid, int which) {
  return snmp().netsnmp_ds_register_config(type, ftype, token, storeid, which);
}
ZR_SNMP_HIDDEN int netsnmp_ds_set_boolean(int storeid, int which, int value) {
  return snmp().netsnmp_ds_set_boolean(storeid, which, value);
}
ZR_SNMP_HIDDEN int netsnmp_ds_set_int(int storeid, int which, int value) {
  return snmp().netsnmp_ds_set_int(storeid, which, value);
}
ZR_SNMP_HIDDEN int netsnmp_ds_toggle_boolean(int storeid, int which) {
  return snmp().netsnmp_ds_toggle_boolean(storeid, which);
}
ZR_SNMP_HIDDEN int netsnmp_parse_args(int argc, char** argv, netsnmp_session* session,
                                      const char* localOpts, void (*proc)(int, char* const*, int),
                                      int flags) {
  return snmp().netsnmp_parse_args(argc, argv, session, localOpts, proc, flags);
}
ZR_SNMP_HIDDEN netsnmp_log_handler* netsnmp_register_loghandler(int type, int pri) {
  return snmp().netsnmp_register_loghandler(type, pri);
}
ZR_SNMP_HIDDEN void print_variable(const oid* objid, size_t objidlen,
                                   const netsnmp_variable_list* variable) {
  snmp().print_variable(objid, objidlen, variable);
}
ZR_SNMP_HIDDEN netsnmp_variable_list* snmp_add_null_var(netsnmp_pdu* pdu, const oid* name,
                                                        size_t name_length) {
  return snmp().snmp_add_null_var(pdu, name, name_length);
}
ZR_SNMP_HIDDEN int snmp_close(netsnmp_session* session) {
  return snmp().snmp_close(session);
}
ZR_SNMP_HIDDEN void snmp_free_pdu(netsnmp_pdu* pdu) {
  snmp().snmp_free_pdu(pdu);
}
ZR_SNMP_HIDDEN int snmp_oid_compare(const oid* a, size_t aLength, const oid* b, size_t bLength) {
  return snmp().snmp_oid_compare(a, aLength, b, bLength);
}
// net-snmp returns its own copy of the session passed in, or null on failure. That returned
// pointer is the one to hand to snmp_close.
ZR_SNMP_HIDDEN netsnmp_session* snmp_open(netsnmp_session* session) {
  return snmp().snmp_open(session);
}
// length works both ways: it brings in the room in name and takes back the number of
// sub-identifiers parsed.
ZR_SNMP_HIDDEN oid* snmp_parse_oid(const char* text, oid* name, size_t* length) {
  return snmp().snmp_parse_oid(text, name, length);
}
ZR_SNMP_HIDDEN netsnmp_pdu* snmp_pdu_create(int type) {
  return snmp().snmp_pdu_create(type);
}
ZR_SNMP_HIDDEN void snmp_perror(const char* message) {
  snmp().snmp_perror(message);
}
ZR_SNMP_HIDDEN void snmp_sess_perror(const char* message, netsnmp_session* session) {
  snmp().snmp_sess_perror(message, session);
}
// The caller frees a received response with snmp_free_pdu. Both calls go through the same loaded
// library, so the memory returns to the allocator it came from.
ZR_SNMP_HIDDEN int snmp_synch_response(netsnmp_session* session, netsnmp_pdu* request,
                                       netsnmp_pdu** response) {
  return snmp().snmp_synch_response(session, request, response);
}
