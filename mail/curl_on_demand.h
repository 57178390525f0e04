#ifndef SONDREL_MAIL_CURL_ON_DEMAND_H
#define SONDREL_MAIL_CURL_ON_DEMAND_H
/* libcurl is loaded when a mail is first to be sent (curl_on_demand.c). */

#ifdef __cplusplus
extern "C" {
#endif

/* Loads libcurl if it is not loaded yet. Returns null once it is, or the
 * system loader's reason why it could not be loaded, valid until the
 * program ends. */
const char *sondrel_curl_load_failure(void);

#ifdef __cplusplus
}
#endif

#endif
