/* libboardquery: the motherboard's product name.
 *
 * GetModel reads <sysfs root>/class/dmi/id/board_name (root from KELVANE_SYSFS_ROOT, default
 * /sys), drops the trailing line end, converts the name from UTF-8 to code page 437 ('?' for
 * characters code page 437 lacks), cuts it to 511 characters and writes it NUL-terminated into
 * the caller's buffer, which must hold 512 bytes. On any result but BOARDQUERY_OK the buffer is
 * left untouched. The library keeps no state between calls.
 */
#ifndef BOARDQUERY_BOARDQUERY_H
#define BOARDQUERY_BOARDQUERY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BOARDQUERY_BUFFER_SIZE 512

#define BOARDQUERY_OK 0                              /* the name was written */
#define BOARDQUERY_NO_NAME 1                         /* no board name (file missing or empty) */
#define BOARDQUERY_NULL_BUFFER ((int32_t)0x80004003) /* buffer is NULL */
#define BOARDQUERY_READ_FAILED ((int32_t)0x80004005) /* the name file exists but cannot be read */

int32_t GetModel(char* buffer);

#ifdef __cplusplus
}
#endif

#endif
