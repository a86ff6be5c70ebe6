/* libquillmon: the hardware monitor library.
 *
 * Readings travel as whole tables of 68-byte probe records, one table per kind. A caller asks
 * once for the count of each kind, allocates that many records and then fills them with
 * HM_GetData and hands them back with HM_SetData. Readings come from the real sensor chips
 * through libsensors or, when there are none or QUILLMON_SOURCE=sim, from a simulated board.
 *
 * The set of sensors is fixed when the library is first asked: later counts and tables keep
 * that size and order even when chips come or go, so a caller's tables always fit.
 *
 * What a caller hands back (alert switches, names, the two settings) is kept in the state file
 * quillmon.state under $KELVANE_STATE_DIR (default $XDG_STATE_HOME/kelvane, else
 * ~/.local/state/kelvane) and returned by every later read, also after a restart.
 *
 * Environment: QUILLMON_SOURCE = auto (default: the daemon when its bus name has an owner, else
 * libsensors) | daemon | sensors | sim; DBUS_SYSTEM_BUS_ADDRESS; KELVANE_STATE_DIR;
 * KELVANE_SYSFS_ROOT (default /sys), where the simulator reads the board name that chooses
 * its sensor names.
 */
#ifndef QUILLMON_QUILLMON_H
#define QUILLMON_QUILLMON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum QuillmonKind {
  QUILLMON_KIND_VOLTAGE = 2,     /* value in millivolts, read as unsigned */
  QUILLMON_KIND_TEMPERATURE = 3, /* value in tenths of a degree Celsius, signed */
  QUILLMON_KIND_FAN = 4          /* value in revolutions per minute */
};

/* One sensor. All integers little-endian, 68 bytes, no padding. */
typedef struct QuillmonProbeRecord {
  int32_t id;           /* stable per sensor; a fan's id is its firmware fan-name item id,
                           0x06080001 + fan index */
  int32_t value;        /* the reading in the unit of its kind */
  int32_t warning;      /* 1 when the reading is outside its limits, the chip raised an alarm,
                           or the status below is not QUILLMON_STATUS_OK */
  int32_t reserved[3];  /* reserved[0]: the reading's status (QUILLMON_STATUS_...); the others 0 */
  int32_t setting1;     /* the reading's lower limit in the unit of its kind (0 when unknown) */
  int32_t setting2;     /* the reading's upper limit in the unit of its kind (0 when unknown) */
  int32_t alertEnabled; /* the user's alert switch, 0 or 1; 1 unless the caller changed it */
  char name[32];        /* NUL-terminated, at most 31 bytes */
} QuillmonProbeRecord;

#ifdef __cplusplus
static_assert(sizeof(QuillmonProbeRecord) == 68, "probe records are 68 bytes");
static_assert(offsetof(QuillmonProbeRecord, id) == 0, "id at 0");
static_assert(offsetof(QuillmonProbeRecord, value) == 4, "value at 4");
static_assert(offsetof(QuillmonProbeRecord, warning) == 8, "warning at 8");
static_assert(offsetof(QuillmonProbeRecord, reserved) == 12, "reserved at 12");
static_assert(offsetof(QuillmonProbeRecord, setting1) == 24, "setting1 at 24");
static_assert(offsetof(QuillmonProbeRecord, setting2) == 28, "setting2 at 28");
static_assert(offsetof(QuillmonProbeRecord, alertEnabled) == 32, "alertEnabled at 32");
static_assert(offsetof(QuillmonProbeRecord, name) == 36, "name at 36");
#else
_Static_assert(sizeof(QuillmonProbeRecord) == 68, "probe records are 68 bytes");
_Static_assert(offsetof(QuillmonProbeRecord, name) == 36, "name at 36");
#endif

/* The status of a reading, in reserved[0] of its record. */
#define QUILLMON_STATUS_OK 0
#define QUILLMON_STATUS_FAILED 1      /* no reading: the sensor or its source is gone */
#define QUILLMON_STATUS_STALLED 2     /* a fan that does not turn; its control runs it at full */
#define QUILLMON_STATUS_LOST_SOURCE 3 /* a fan whose control lost its temperature source */

/* Results below zero are failures. */
#define QUILLMON_ERROR_KIND (-1)       /* kind is not 2, 3 or 4 */
#define QUILLMON_ERROR_NULL_TABLE (-2) /* HM_SetData without a table */
#define QUILLMON_ERROR_STATE_FILE (-3) /* the changes were taken but could not be saved */

/* table == NULL: the number of sensors of the kind. Otherwise fills that many records of table
 * with fresh readings and returns their number. */
int32_t HM_GetData(int32_t kind, QuillmonProbeRecord* table);

/* Takes back setting1, setting2, alertEnabled and name of every record of the kind (table has
 * as many records as HM_GetData reported) and saves them. A name without NUL in its 32 bytes
 * is cut to 31. Returns the number of records taken. */
int32_t HM_SetData(int32_t kind, const QuillmonProbeRecord* table);

/* Forgets every alert switch, name and setting handed back and saves that. Returns 0. */
int32_t HM_SetDefault(void);

#ifdef __cplusplus
}
#endif

#endif
