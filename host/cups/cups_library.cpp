// The window part's libcups, opened with its first call instead of with the
// program: libcups brings GnuTLS, Kerberos and Avahi, whose loading would
// come before the window part's main. The first requests to the scheduler,
// on their own thread, load it while the application starts.
#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/os/shared_library.h"

namespace {

namespace platform = zr::platform;

// Every function of the library that the window part calls (the bundle
// has the library as a dependency of its own).
#define ZR_CUPS_FUNCTIONS(X) \
  X(cupsAddOption)           \
  X(cupsDoFileRequest)       \
  X(cupsDoRequest)           \
  X(cupsEncodeOptions2)      \
  X(cupsEncryption)          \
  X(cupsFileClose)           \
  X(cupsFileGetConf)         \
  X(cupsFileOpenFd)          \
  X(cupsFreeDests)           \
  X(cupsFreeOptions)         \
  X(cupsGetConflicts)        \
  X(cupsGetDefault2)         \
  X(cupsGetNamedDest)        \
  X(cupsLastError)           \
  X(cupsLastErrorString)     \
  X(cupsParseOptions)        \
  X(cupsServer)              \
  X(cupsTempFd)              \
  X(cupsUser)                \
  X(httpAssembleURI)         \
  X(httpClearFields)         \
  X(httpClose)               \
  X(httpConnect2)            \
  X(httpGet)                 \
  X(httpGetDateString)       \
  X(httpGetDateTime)         \
  X(httpGetField)            \
  X(httpGetFd)               \
  X(httpGetState)            \
  X(httpRead2)               \
  X(httpSetField)            \
  X(httpSetTimeout)          \
  X(httpStatus)              \
  X(httpUpdate)              \
  X(ippAddString)            \
  X(ippAddStrings)           \
  X(ippDelete)               \
  X(ippFindAttribute)        \
  X(ippFirstAttribute)       \
  X(ippGetBoolean)           \
  X(ippGetCount)             \
  X(ippGetGroupTag)          \
  X(ippGetInteger)           \
  X(ippGetName)              \
  X(ippGetStatusCode)        \
  X(ippGetString)            \
  X(ippGetValueTag)          \
  X(ippNewRequest)           \
  X(ippNextAttribute)        \
  X(ippPort)                 \
  X(ppdClose)                \
  X(ppdErrorString)          \
  X(ppdFindAttr)             \
  X(ppdFindChoice)           \
  X(ppdFindMarkedChoice)     \
  X(ppdFindNextAttr)         \
  X(ppdFindOption)           \
  X(ppdLastError)            \
  X(ppdLocalize)             \
  X(ppdMarkOption)           \
  X(ppdOpen2)                \
  X(ppdPageSize)

// Keeps one typed function pointer per entry of the list above, beside the handle of the library
// they point into. A call to a libcups name from the window part lands in the forwarder of that
// name below, which fetches the table through cups() and passes its arguments on unchanged.
// Whichever thread calls first makes load() open the library and fill the table; later calls only
// read it. A new function needs both its list entry and its forwarder: without the entry the table
// has no field for the forwarder to call.
struct CupsLibrary {
  std::unique_ptr<platform::SharedLibrary> library;
// The type comes from the header's own declaration, so a field cannot drift from the signature it
// stands for. The leading :: is needed because the field takes the same name as the function.
#define ZR_CUPS_FIELD(name) decltype(&::name) name = nullptr;
  ZR_CUPS_FUNCTIONS(ZR_CUPS_FIELD)
#undef ZR_CUPS_FIELD
};

// Without libcups the window part can do nothing: it says so and ends, as
// the loader would have ended it at its start.
[[noreturn]] void cannotLoad(const std::string& why) {
  std::cerr << "pde-host: cannot load " ZR_CUPS_SONAME ": " << why << std::endl;
  // _Exit skips static destructors and atexit handlers. The failing call may come from a worker
  // thread while others still run, and a normal exit would tear shared objects down under them.
  std::_Exit(EXIT_FAILURE);
}

// Returns only when the library is open and each listed symbol was found, so the forwarders call
// their fields without a null check. The handle moves out together with the pointers, which are
// valid only while the library stays open.
CupsLibrary load() {
  CupsLibrary loaded;
  std::string why;
  loaded.library = platform::SharedLibrary::open(ZR_CUPS_SONAME, &why);
  if (!loaded.library) cannotLoad(why);
// For ippPort this sets loaded.ippPort from symbol("ippPort"). The lookup goes through the opened
// library because it must yield libcups's function: the forwarder of the same name would call
// itself without end. One missing function ends the process here, even if nothing would have
// called it.
#define ZR_CUPS_RESOLVE(name)                                                       \
  loaded.name = reinterpret_cast<decltype(&::name)>(loaded.library->symbol(#name)); \
  if (!loaded.name) cannotLoad(std::string("it has no ") + #name);
  ZR_CUPS_FUNCTIONS(ZR_CUPS_RESOLVE)
#undef ZR_CUPS_RESOLVE
  return loaded;
}

// Kept for the process's life: threads may still call it while it ends.
const CupsLibrary& cups() {
  // The language runs this initialiser once, and threads that arrive meanwhile wait until load()
  // has finished. Nothing deletes the object, so the handle's destructor does not run at exit.
  // load() must not call a forwarder, as that would re-enter this initialisation.
  static const CupsLibrary* const library = new CupsLibrary(load());
  return *library;
}

}  // namespace

// The library's functions under their own names. An executable lends its
// symbols to no library, so the bundle and libcups itself keep libcups's own.
#define ZR_CUPS_FORWARDER extern "C"

// Returns the new count and may move the array behind options, so the caller has to carry both
// into its next call, as submitJob does with its OptionList.
ZR_CUPS_FORWARDER int cupsAddOption(const char* name, const char* value, int num_options,
                                    cups_option_t** options) {
  return cups().cupsAddOption(name, value, num_options, options);
}
// The library frees the request whatever the outcome, which is why submitJob hands it over with
// release().
ZR_CUPS_FORWARDER ipp_t* cupsDoFileRequest(http_t* http, ipp_t* request, const char* resource,
                                           const char* filename) {
  return cups().cupsDoFileRequest(http, request, resource, filename);
}
ZR_CUPS_FORWARDER ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
  return cups().cupsDoRequest(http, request, resource);
}
// Adds only the options that belong to group_tag. submitJob therefore calls it three times with
// the same list, for the operation, job and subscription groups, in the order the message needs
// them.
ZR_CUPS_FORWARDER void cupsEncodeOptions2(ipp_t* ipp, int num_options, cups_option_t* options,
                                          ipp_tag_t group_tag) {
  cups().cupsEncodeOptions2(ipp, num_options, options, group_tag);
}
ZR_CUPS_FORWARDER http_encryption_t cupsEncryption(void) {
  return cups().cupsEncryption();
}
// value is set to point into buf, so it holds only until the next line is read; lpoptionsDefault
// copies it. It can be null for a line that has a keyword alone.
ZR_CUPS_FORWARDER char* cupsFileGetConf(cups_file_t* fp, char* buf, size_t buflen, char** value,
                                        int* linenum) {
  return cups().cupsFileGetConf(fp, buf, buflen, value, linenum);
}
ZR_CUPS_FORWARDER int cupsParseOptions(const char* arg, int num_options, cups_option_t** options) {
  return cups().cupsParseOptions(arg, num_options, options);
}
// lpoptionsDefault uses this function's address as a deleter; the address is the forwarder's, so
// that close goes through the table too.
ZR_CUPS_FORWARDER int cupsFileClose(cups_file_t* fp) {
  return cups().cupsFileClose(fp);
}
// The descriptor passes to the returned file only on success. The caller gives up its own hold
// after the null check, so that a failed open still closes it.
ZR_CUPS_FORWARDER cups_file_t* cupsFileOpenFd(int fd, const char* mode) {
  return cups().cupsFileOpenFd(fd, mode);
}
ZR_CUPS_FORWARDER void cupsFreeDests(int num_dests, cups_dest_t* dests) {
  cups().cupsFreeDests(num_dests, dests);
}
// OptionList's destructor calls this even when no option was added, with a count of 0 and a null
// array.
ZR_CUPS_FORWARDER void cupsFreeOptions(int num_options, cups_option_t* options) {
  cups().cupsFreeOptions(num_options, options);
}
ZR_CUPS_FORWARDER int cupsGetConflicts(ppd_file_t* ppd, const char* option, const char* choice,
                                       cups_option_t** options) {
  return cups().cupsGetConflicts(ppd, option, choice, options);
}
ZR_CUPS_FORWARDER const char* cupsGetDefault2(http_t* http) {
  return cups().cupsGetDefault2(http);
}
ZR_CUPS_FORWARDER cups_dest_t* cupsGetNamedDest(http_t* http, const char* name,
                                                const char* instance) {
  return cups().cupsGetNamedDest(http, name, instance);
}
// libcups keeps the last error per thread, and the next request on that thread replaces it. Read
// it on the thread that asked, before asking again.
ZR_CUPS_FORWARDER ipp_status_t cupsLastError(void) {
  return cups().cupsLastError();
}
ZR_CUPS_FORWARDER const char* cupsLastErrorString(void) {
  return cups().cupsLastErrorString();
}
ZR_CUPS_FORWARDER const char* cupsServer(void) {
  return cups().cupsServer();
}
// Hands back both an open descriptor and the path written to filename; the caller must close the
// one and unlink the other. Nothing runs after the library's return, so errno is still the
// library's when fetchQueuePPD reads it.
ZR_CUPS_FORWARDER int cupsTempFd(char* filename, int len) {
  return cups().cupsTempFd(filename, len);
}
ZR_CUPS_FORWARDER const char* cupsUser(void) {
  return cups().cupsUser();
}
ZR_CUPS_FORWARDER http_uri_status_t httpAssembleURI(http_uri_coding_t encoding, char* uri,
                                                    int urilen, const char* scheme,
                                                    const char* username, const char* host,
                                                    int port, const char* resource) {
  return cups().httpAssembleURI(encoding, uri, urilen, scheme, username, host, port, resource);
}
ZR_CUPS_FORWARDER void httpClearFields(http_t* http) {
  cups().httpClearFields(http);
}
ZR_CUPS_FORWARDER void httpClose(http_t* http) {
  cups().httpClose(http);
}
ZR_CUPS_FORWARDER http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist,
                                       int family, http_encryption_t encryption, int blocking,
                                       int msec, int* cancel) {
  return cups().httpConnect2(host, port, addrlist, family, encryption, blocking, msec, cancel);
}
// 0 means the request was sent, not that it was answered. Fields must be set before this call, and
// httpUpdate repeated until it stops answering HTTP_STATUS_CONTINUE before the body is read.
ZR_CUPS_FORWARDER int httpGet(http_t* http, const char* uri) {
  return cups().httpGet(http, uri);
}
ZR_CUPS_FORWARDER const char* httpGetDateString(time_t t) {
  return cups().httpGetDateString(t);
}
ZR_CUPS_FORWARDER time_t httpGetDateTime(const char* s) {
  return cups().httpGetDateTime(s);
}
ZR_CUPS_FORWARDER const char* httpGetField(http_t* http, http_field_t field) {
  return cups().httpGetField(http, field);
}
// The descriptor remains the connection's: SchedulerRequest only lends it to its deadline.
ZR_CUPS_FORWARDER int httpGetFd(http_t* http) {
  return cups().httpGetFd(http);
}
ZR_CUPS_FORWARDER http_state_t httpGetState(http_t* http) {
  return cups().httpGetState(http);
}
// A result of 0 or less ends getQueuePPD's loop for a finished body and a broken one alike, so it
// then asks httpGetState which it was.
ZR_CUPS_FORWARDER ssize_t httpRead2(http_t* http, char* buffer, size_t length) {
  return cups().httpRead2(http, buffer, length);
}
ZR_CUPS_FORWARDER void httpSetField(http_t* http, http_field_t field, const char* value) {
  cups().httpSetField(http, field, value);
}
// The library calls cb itself with user_data, so the SchedulerConnection passed there must keep
// its address while the connection is open. The timeout is in seconds: a slice of 250 ms arrives
// as 0.25. The callback answers 1 to wait on and 0 to give up.
ZR_CUPS_FORWARDER void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb,
                                      void* user_data) {
  cups().httpSetTimeout(http, timeout, cb, user_data);
}
ZR_CUPS_FORWARDER const char* httpStatus(http_status_t status) {
  return cups().httpStatus(status);
}
ZR_CUPS_FORWARDER http_status_t httpUpdate(http_t* http) {
  return cups().httpUpdate(http);
}
ZR_CUPS_FORWARDER ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag,
                                                const char* name, const char* language,
                                                const char* value) {
  return cups().ippAddString(ipp, group, value_tag, name, language, value);
}
// Writes one attribute with num_values values; the list of destinations asks for 15 names this
// way, the default's name for 1.
ZR_CUPS_FORWARDER ipp_attribute_t* ippAddStrings(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag,
                                                 const char* name, int num_values,
                                                 const char* language, const char* const* values) {
  return cups().ippAddStrings(ipp, group, value_tag, name, num_values, language, values);
}
ZR_CUPS_FORWARDER void ippDelete(ipp_t* ipp) {
  cups().ippDelete(ipp);
}
ZR_CUPS_FORWARDER ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name,
                                                    ipp_tag_t value_tag) {
  return cups().ippFindAttribute(ipp, name, value_tag);
}
// The position is kept inside the message, not in the returned attribute. ippNextAttribute
// continues from it and ippFindAttribute moves it, so a search in the middle of a walk would
// derail the walk.
ZR_CUPS_FORWARDER ipp_attribute_t* ippFirstAttribute(ipp_t* ipp) {
  return cups().ippFirstAttribute(ipp);
}
ZR_CUPS_FORWARDER int ippGetBoolean(ipp_attribute_t* attr, int element) {
  return cups().ippGetBoolean(attr, element);
}
ZR_CUPS_FORWARDER int ippGetCount(ipp_attribute_t* attr) {
  return cups().ippGetCount(attr);
}
ZR_CUPS_FORWARDER ipp_tag_t ippGetGroupTag(ipp_attribute_t* attr) {
  return cups().ippGetGroupTag(attr);
}
// Serves enums too: lastJobOf subtracts IPP_JSTATE_PENDING (3) from job-state, so 5 becomes index
// 2, "processing".
ZR_CUPS_FORWARDER int ippGetInteger(ipp_attribute_t* attr, int element) {
  return cups().ippGetInteger(attr, element);
}
// Null marks the separator between groups; lastJobOf takes it as the end of one job.
ZR_CUPS_FORWARDER const char* ippGetName(ipp_attribute_t* attr) {
  return cups().ippGetName(attr);
}
ZR_CUPS_FORWARDER ipp_status_t ippGetStatusCode(ipp_t* ipp) {
  return cups().ippGetStatusCode(ipp);
}
ZR_CUPS_FORWARDER const char* ippGetString(ipp_attribute_t* attr, int element,
                                           const char** language) {
  return cups().ippGetString(attr, element, language);
}
ZR_CUPS_FORWARDER ipp_tag_t ippGetValueTag(ipp_attribute_t* attr) {
  return cups().ippGetValueTag(attr);
}
ZR_CUPS_FORWARDER ipp_t* ippNewRequest(ipp_op_t op) {
  return cups().ippNewRequest(op);
}
ZR_CUPS_FORWARDER ipp_attribute_t* ippNextAttribute(ipp_t* ipp) {
  return cups().ippNextAttribute(ipp);
}
ZR_CUPS_FORWARDER int ippPort(void) {
  return cups().ippPort();
}
ZR_CUPS_FORWARDER void ppdClose(ppd_file_t* ppd) {
  cups().ppdClose(ppd);
}
ZR_CUPS_FORWARDER const char* ppdErrorString(ppd_status_t status) {
  return cups().ppdErrorString(status);
}
ZR_CUPS_FORWARDER ppd_attr_t* ppdFindAttr(ppd_file_t* ppd, const char* name, const char* spec) {
  return cups().ppdFindAttr(ppd, name, spec);
}
ZR_CUPS_FORWARDER ppd_choice_t* ppdFindChoice(ppd_option_t* o, const char* option) {
  return cups().ppdFindChoice(o, option);
}
ZR_CUPS_FORWARDER ppd_choice_t* ppdFindMarkedChoice(ppd_file_t* ppd, const char* keyword) {
  return cups().ppdFindMarkedChoice(ppd, keyword);
}
// Continues from where the last attribute search on this ppd stopped, so ppdFindAttr has to come
// first, with no other search between.
ZR_CUPS_FORWARDER ppd_attr_t* ppdFindNextAttr(ppd_file_t* ppd, const char* name, const char* spec) {
  return cups().ppdFindNextAttr(ppd, name, spec);
}
ZR_CUPS_FORWARDER ppd_option_t* ppdFindOption(ppd_file_t* ppd, const char* keyword) {
  return cups().ppdFindOption(ppd, keyword);
}
// Tells why the last ppdOpen2 on this thread failed and stores the line number in *line;
// ppdErrorString turns the status into text.
ZR_CUPS_FORWARDER ppd_status_t ppdLastError(int* line) {
  return cups().ppdLastError(line);
}
ZR_CUPS_FORWARDER int ppdLocalize(ppd_file_t* ppd) {
  return cups().ppdLocalize(ppd);
}
ZR_CUPS_FORWARDER int ppdMarkOption(ppd_file_t* ppd, const char* keyword, const char* option) {
  return cups().ppdMarkOption(ppd, keyword, option);
}
// The options, choices, attributes and sizes found in the result point into it and die with
// ppdClose.
ZR_CUPS_FORWARDER ppd_file_t* ppdOpen2(cups_file_t* fp) {
  return cups().ppdOpen2(fp);
}
ZR_CUPS_FORWARDER ppd_size_t* ppdPageSize(ppd_file_t* ppd, const char* name) {
  return cups().ppdPageSize(ppd, name);
}
