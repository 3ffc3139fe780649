/* libjov_automation: a C interface to automation objects, for scripts and programs in any
 * language (the Python module jov uses it through ctypes). An object is created by its ProgID
 * (a local server started as COM starts it; a fresh installation registers the server program
 * beside this library first, as its installer would), its methods are called by name with
 * numbers, texts, dates, booleans and 2-D arrays, and every argument travels by reference, so
 * that what a method writes into an argument comes back in it.
 *
 * Values are owned by the caller and freed with jov_value_free; a call replaces each argument
 * with the value the method left in it (the old value is freed). All calls of one object come
 * from the thread that created it. A failing function answers 0 (or -1 for jov_call) and
 * jov_last_error tells why, in words. Texts are UTF-8. */
#ifndef JOV_AUTOMATION_H
#define JOV_AUTOMATION_H

#ifdef __cplusplus
extern "C" {
#endif

#define JOV_AUTOMATION_API __attribute__((visibility("default")))

typedef struct jov_object jov_object;
typedef struct jov_value jov_value;

enum jov_kind {
    JOV_EMPTY = 0,
    JOV_NUMBER = 1,
    JOV_TEXT = 2,
    JOV_DATE = 3, /* an OLE date: days since 30 December 1899, the time as the fraction */
    JOV_BOOL = 4,
    JOV_ARRAY = 5,  /* rows and columns of values */
    JOV_ERROR = 6,  /* an error value (its code as the number) */
    JOV_INTEGER = 7 /* a whole number, as a method answers a short or a long */
};

JOV_AUTOMATION_API jov_value* jov_value_empty(void);
JOV_AUTOMATION_API jov_value* jov_value_number(double number);
JOV_AUTOMATION_API jov_value* jov_value_integer(long long integer);
JOV_AUTOMATION_API jov_value* jov_value_text(const char* utf8);
JOV_AUTOMATION_API jov_value* jov_value_date(double oleDate);
JOV_AUTOMATION_API jov_value* jov_value_bool(int truth);
/* An array of empty values; 0 for a size below 1 or above 65536 in either direction. */
JOV_AUTOMATION_API jov_value* jov_value_array(int rows, int columns);
/* Puts an element into an array, which takes it over (replacing what was there); 0 when the
 * value is no array or the place is outside it (the element is then freed). */
JOV_AUTOMATION_API int jov_array_put(jov_value* array, int row, int column, jov_value* element);
JOV_AUTOMATION_API void jov_value_free(jov_value* value);

JOV_AUTOMATION_API int jov_value_kind(const jov_value* value);
/* A number, a whole number, a date, a boolean (1 or 0) or an error code; 0 for other kinds. */
JOV_AUTOMATION_API double jov_value_number_of(const jov_value* value);
/* A text (valid while the value lives); "" for other kinds. */
JOV_AUTOMATION_API const char* jov_value_text_of(const jov_value* value);
JOV_AUTOMATION_API int jov_array_rows(const jov_value* array);
JOV_AUTOMATION_API int jov_array_columns(const jov_value* array);
/* An element of an array (owned by the array); 0 outside it. */
JOV_AUTOMATION_API const jov_value* jov_array_get(const jov_value* array, int row, int column);

/* Creates an object of the class a ProgID names; 0 when it cannot be had. */
JOV_AUTOMATION_API jov_object* jov_create(const char* progId);
/* Calls a method by name with `count` arguments; 0 on success, with the method's answer in
 * *result (a new value; may be 0 when the answer is not wanted), -1 when the call failed: no
 * such method, the wrong number or kind of arguments, an error the method raised, or a server
 * that went away. */
JOV_AUTOMATION_API int jov_call(jov_object* object, const char* method, int count, jov_value** arguments,
                                jov_value** result);
JOV_AUTOMATION_API void jov_release(jov_object* object);

/* Why the last failing function of this thread failed; "" when none did. */
JOV_AUTOMATION_API const char* jov_last_error(void);

/* What this process has to tell its user, one notice a call (valid until the next call on the
 * thread), then 0: a damaged settings file that creating an object found and kept aside, the
 * settings being back to their defaults. A program or script shows each to its user. */
JOV_AUTOMATION_API const char* jov_take_notice(void);

#ifdef __cplusplus
}
#endif

#endif
