/* libcurl, loaded when a mail is first to be sent rather than when the
 * program starts. The library and the thirty-odd libraries it needs, all
 * bound at load, take far longer to load than a dry run or a check of the
 * command file takes to do its work, and most runs send nothing.
 *
 * The program is not linked with libcurl: the few functions of it that the
 * program calls are defined here, each handing its call on to the
 * library's own, found once on first use. When the library cannot be
 * loaded, each reports failure as libcurl itself would without memory, and
 * sondrel_curl_load_failure() tells why.
 *
 * This is C, as libcurl is: the option and information arguments are read
 * with va_start after an enumeration, which C defines and C++ does not. */
#define _GNU_SOURCE
#define CURL_DISABLE_TYPECHECK
#include "curl_on_demand.h"

#include <stdarg.h>
#include <stddef.h>

#include <dlfcn.h>

#include <curl/curl.h>

static void *library;
static const char *load_failure;

static void *curl_library(void)
{
    static int tried;
    if (!tried)
    {
        tried = 1;
        library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == NULL)
        {
            load_failure = dlerror();
            if (load_failure == NULL)
                load_failure = "libcurl.so.4 was not found";
        }
    }
    return library;
}

const char *sondrel_curl_load_failure(void)
{
    return curl_library() == NULL ? load_failure : NULL;
}

/* The library's own function `name`, or null when the library is missing.
 * POSIX lets the address dlsym returns stand for a function. */
static void *library_function(const char *name)
{
    void *const handle = curl_library();
    return handle == NULL ? NULL : dlsym(handle, name);
}

/* Declares `call`, the library's own function of the same name and type as
 * the one being defined, looked up on the first call. */
#define LIBRARY_CALL(function)                           \
    static int looked_up;                                \
    static __typeof__(function) *call;                   \
    if (!looked_up)                                      \
    {                                                    \
        looked_up = 1;                                   \
        *(void **)(&call) = library_function(#function); \
    }

CURLcode curl_global_init(long flags)
{
    LIBRARY_CALL(curl_global_init)
    return call != NULL ? call(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup(void)
{
    LIBRARY_CALL(curl_global_cleanup)
    if (call != NULL)
        call();
}

CURL *curl_easy_init(void)
{
    LIBRARY_CALL(curl_easy_init)
    return call != NULL ? call() : NULL;
}

/* An option's number tells the type of its one argument, as libcurl reads
 * it: a long, a pointer to data, a pointer to a function, or a curl_off_t. */
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    LIBRARY_CALL(curl_easy_setopt)
    if (call == NULL)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
    {
        result = call(curl, option, va_arg(arguments, long));
    }
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
    {
        result = call(curl, option, va_arg(arguments, void *));
    }
    else if (option < CURLOPTTYPE_OFF_T)
    {
        typedef void (*AnyFunction)(void);
        result = call(curl, option, va_arg(arguments, AnyFunction));
    }
    else if (option < CURLOPTTYPE_BLOB)
    {
        result = call(curl, option, va_arg(arguments, curl_off_t));
    }
    else
    {
        result = call(curl, option, va_arg(arguments, void *));
    }
    va_end(arguments);
    return result;
}

/* Every piece of information is returned through a pointer. */
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    LIBRARY_CALL(curl_easy_getinfo)
    if (call == NULL)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void *const target = va_arg(arguments, void *);
    va_end(arguments);
    return call(curl, info, target);
}

CURLcode curl_easy_perform(CURL *curl)
{
    LIBRARY_CALL(curl_easy_perform)
    return call != NULL ? call(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL *curl)
{
    LIBRARY_CALL(curl_easy_cleanup)
    if (call != NULL)
        call(curl);
}

const char *curl_easy_strerror(CURLcode code)
{
    LIBRARY_CALL(curl_easy_strerror)
    return call != NULL ? call(code) : "libcurl could not be loaded";
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *text)
{
    LIBRARY_CALL(curl_slist_append)
    return call != NULL ? call(list, text) : NULL;
}

void curl_slist_free_all(struct curl_slist *list)
{
    /* A list is only ever made by the library, so a null list needs no call. */
    if (list == NULL)
        return;
    LIBRARY_CALL(curl_slist_free_all)
    if (call != NULL)
        call(list);
}
