/* A command table of the parser tests' own, with routines that record how
 * they were called. */
#ifndef PARSER_TABLE_H
#define PARSER_TABLE_H

#include "cmdtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the last routine call saw. */
typedef struct
{
    const char *routine; /* name of the routine called; NULL when none ran */
    cmd_param_t params;  /* the parameter block on entry */
} routine_call_t;

extern routine_call_t last_call;

/* Values the OUT row's routine sets as its output. */
extern uint8_t out_count;
extern int32_t out_values[2];

#ifdef __cplusplus
}
#endif

#endif
