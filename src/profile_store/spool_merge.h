// The walk spool and its merge into the profile list file: the printer's
// profile table is collected row by row while the walk runs, then merged into
// the three profile lists, whose states say what the printer holds now.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstddef>
#include <cstdint>

#include "profile_store/profile_list.h"

namespace ZR_NS {

// A column OID is the table entry followed by the column number; a cell adds
// two index sub-identifiers, the second of which is the row number.
inline constexpr size_t kColumnOidLength = 16;
inline constexpr size_t kCellOidLength = 18;
inline constexpr size_t kRowSubId = 17;  // zero-based position of the row number
inline constexpr int32_t kWalkSucceeded = 0;
inline constexpr int32_t kWalkFailed = 1;

extern const oid iOidIndexOnDevice[kColumnOidLength];
extern const oid iOidSourceType[kColumnOidLength];
extern const oid iOidProfileName[kColumnOidLength];
extern const oid iOidFileName[kColumnOidLength];
extern const oid iOidProfileClass[kColumnOidLength];
extern const oid iOidProfileAvailability[kColumnOidLength];

// Rows of the latest walk; row r in slot r - 1, iNum counts column-1 values.
extern ProfileList PlistForSpool;

// With start 1 clears the spool. Otherwise stores the variable into its row
// when it is a cell of a taken column with that column's type and a row of 1
// to 500; anything else leaves the spool unchanged.
void vSpoolPlist(const oid* name, size_t length, const netsnmp_variable_list* var, int32_t start);

// Merges the spool into three lists as read from the profile list file (in
// class order RGB source, simulation, destination), as a walk with this flag
// (0 success, else failure) ends: marks, drops stored names the printer
// cannot hold, confirms or adds the walked rows, tidies every list.
void vMergeSpoolIntoLists(int32_t walkFlag, ProfileList* rgb, ProfileList* sim, ProfileList* dst);

// Merges the spool into the profile list file after a walk (flag 0 success,
// else failure) and writes it back. Answers the write's status, 0 or -1; on
// -1 the file is as it was.
int32_t vRestructPlistSpool2Current(int32_t walkFlag);

// Moves every slot's state as a walk with this flag implies; other fields and
// iNum stay.
void vDeleteMIBprofilesTemporary(int32_t walkFlag, ProfileList* list);

// Confirms the list's entry for spool slot `spoolSlot`, or adds the row in
// state 2 to the first empty slot; a full list drops it.
void vRestructDetail(int32_t spoolSlot, ProfileList* list);

// 1 when the name is a printer file name the lists accept (up to 27
// characters, or 1 to 27 before the first dot and up to 3 after it, of
// letters, digits and the 16 allowed marks), else 0.
int32_t bJudgement8point3Format(const char* name);

}  // namespace ZR_NS
