/* libnoracpi: firmware items.
 *
 * The firmware keeps settings and names as items in numbered groups. This library reads them
 * from a plain-text item store, the file named by NORACPI_STORE, which stands in for the
 * firmware; AcpiSetItem saves changes back into that file atomically.
 *
 * Item ids: bits 24-31 the group, bits 20-23 flags, bits 16-19 the kind (7 boolean, 8 string,
 * anything else a number; kinds 1, 2, 3 and 12 also give a number its unit), bits 0-15 the item
 * number within the group.
 *
 * ARGUMENT LISTS. Groups and item descriptions are returned as argument lists in the caller's
 * buffer. Byte layout (all words 32-bit little-endian, every argument starts 4-byte aligned):
 *
 *   offset 0   argument count
 *   offset 4   the arguments, one after another:
 *                type word   1 = 32-bit integer, 2 = text
 *                size word   bytes of data: 4 for an integer, text length + 1 for a text
 *                data        the integer, or the text with its terminating NUL
 *                padding     0 to 3 zero bytes up to the next multiple of 4
 *
 * An argument handle points at an argument's type word; AcpiGetArgData gives its data.
 *
 * A group list has one integer argument per item of the group: the item id. A pointer to that
 * integer (AcpiGetArgData of the entry) is the "method" that AcpiCallMethod describes.
 *
 * An item description:
 *   0 id (integer)        1 name (text)        2 default value (integer)
 *   3 current value or option index (integer)
 *   number item:  4 base (bits 0-23 signed mantissa, bits 24-31 signed decimal exponent)
 *                 5 step (signed 24-bit)       6 count of numeric options
 *                 [7 count n of extra texts, then the n texts; present only when n > 0]
 *                 Option index i < n is extra text i; index n + k is the value
 *                 (mantissa + k * step) * 10^exponent.
 *   string item:  4 count of option texts, then the texts; the value is an option index
 *   boolean item: nothing more; the value is 0 or 1
 *
 * Results: functions returning int32_t return 1 on success and 0 on failure, except the
 * argument walkers. Failures caused by the store (missing, malformed) are reported on stderr
 * once, when the store is loaded.
 */
#ifndef NORACPI_NORACPI_H
#define NORACPI_NORACPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NORACPI_ARG_INTEGER 1
#define NORACPI_ARG_TEXT 2

/* Bit 0 of AcpiSetItem's flags: save the change into the item store (otherwise it lasts until
 * the store is loaded again). No other bits are defined. */
#define NORACPI_SET_PERSIST 1

/* (Re)loads the item store named by NORACPI_STORE. The other functions load it on first use. */
int32_t AcpiInit(void);

/* The list of group's items into buffer; *size: in the buffer's capacity, out the bytes used. */
int32_t AcpiGGrp(int32_t group, void* buffer, int32_t* size);

/* The description of the item whose id method points at (an entry of a group list). */
int32_t AcpiCallMethod(const void* method, void* buffer, int32_t* size);

/* Argument list walkers over a buffer filled by this library. */
int32_t AcpiGetArgCount(const void* buffer);
void* AcpiFirstArg(const void* buffer);
void* AcpiNextArg(const void* argument);
void* AcpiGetArgData(const void* argument);
int32_t AcpiGetArgType(const void* argument); /* NORACPI_ARG_INTEGER or NORACPI_ARG_TEXT */

/* The current value (option index) of an item. */
int32_t AcpiGetItem(uint32_t id, int32_t* value);
/* The current and the default value of an item. */
int32_t AcpiGetItemEx(uint32_t id, int32_t* value, int32_t* defaultValue);
/* The description of an item by id, as AcpiCallMethod gives it. */
int32_t AcpiGetItemBuffer(uint32_t id, void* buffer, int32_t* size);
/* Sets an item's value; fails for a value outside the item's options. */
int32_t AcpiSetItem(uint32_t id, int32_t value, int32_t flags);

/* Firmware information as an argument list: 0 the board's product name (text), 1 the number of
 * groups, 2 the number of items (integers). */
int32_t AcpiMbif(void* buffer, int32_t* size);

#ifdef __cplusplus
}
#endif

#endif
