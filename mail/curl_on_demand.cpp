// libcurl, loaded when a mail is first to be sent rather than when the
// program starts. The library and the thirty-odd libraries it needs, all
// bound at load, take far longer to load than a dry run or a check of the
// command file takes to do its work, and most runs send nothing.
//
// The program is not linked with libcurl: the few functions of it that the
// program calls are defined here, each handing its call on to the
// library's own, found once on first use. When the library cannot be
// loaded, each reports failure as libcurl itself would without memory.
#define CURL_DISABLE_TYPECHECK
#include "curl_on_demand.hpp"

#include <cstdarg>

#include <dlfcn.h>

#include <curl/curl.h>

namespace {

struct LoadedLibrary {
  void* handle;
  std::string failure;  // the loader's reason when handle is null
};

const LoadedLibrary& loaded_curl() {
  static const LoadedLibrary library = [] {
    void* const handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    const char* const reason = handle == nullptr ? dlerror() : nullptr;
    return LoadedLibrary{handle, reason != nullptr ? reason : ""};
  }();
  return library;
}

void* curl_library() { return loaded_curl().handle; }

// The library's own `name`, of the type of the function `Self` declared
// here with the same name; null when the library is missing.
template <typename Self>
Self* library_function(const char* name) {
  void* const library = curl_library();
  return library == nullptr ? nullptr : reinterpret_cast<Self*>(dlsym(library, name));
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  static auto* const call = library_function<decltype(curl_global_init)>("curl_global_init");
  return call != nullptr ? call(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup(void) {
  static auto* const call = library_function<decltype(curl_global_cleanup)>("curl_global_cleanup");
  if (call != nullptr) call();
}

CURL* curl_easy_init(void) {
  static auto* const call = library_function<decltype(curl_easy_init)>("curl_easy_init");
  return call != nullptr ? call() : nullptr;
}

// An option's number tells the type of its one argument, as libcurl reads
// it: a long, a pointer to data, a pointer to a function, or a curl_off_t.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  using Setopt = CURLcode(CURL*, CURLoption, ...);
  static auto* const call = library_function<Setopt>("curl_easy_setopt");
  if (call == nullptr) return CURLE_FAILED_INIT;
  std::va_list arguments;
  va_start(arguments, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = call(curl, option, va_arg(arguments, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = call(curl, option, va_arg(arguments, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using AnyFunction = void (*)();
    result = call(curl, option, va_arg(arguments, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = call(curl, option, va_arg(arguments, curl_off_t));
  } else {
    result = call(curl, option, va_arg(arguments, void*));
  }
  va_end(arguments);
  return result;
}

// Every piece of information is returned through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  using Getinfo = CURLcode(CURL*, CURLINFO, ...);
  static auto* const call = library_function<Getinfo>("curl_easy_getinfo");
  if (call == nullptr) return CURLE_FAILED_INIT;
  std::va_list arguments;
  va_start(arguments, info);
  void* const target = va_arg(arguments, void*);
  va_end(arguments);
  return call(curl, info, target);
}

CURLcode curl_easy_perform(CURL* curl) {
  static auto* const call = library_function<decltype(curl_easy_perform)>("curl_easy_perform");
  return call != nullptr ? call(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
  static auto* const call = library_function<decltype(curl_easy_cleanup)>("curl_easy_cleanup");
  if (call != nullptr) call(curl);
}

const char* curl_easy_strerror(CURLcode code) {
  static auto* const call = library_function<decltype(curl_easy_strerror)>("curl_easy_strerror");
  return call != nullptr ? call(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  static auto* const call = library_function<decltype(curl_slist_append)>("curl_slist_append");
  return call != nullptr ? call(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  // A list is only ever made by the library, so a null list needs no call.
  if (list == nullptr) return;
  static auto* const call = library_function<decltype(curl_slist_free_all)>("curl_slist_free_all");
  if (call != nullptr) call(list);
}

}  // extern "C"

namespace sondrel::mail {

std::optional<std::string> curl_load_failure() {
  const LoadedLibrary& library = loaded_curl();
  if (library.handle != nullptr) return std::nullopt;
  return library.failure.empty() ? std::string("libcurl.so.4 was not found") : library.failure;
}

}  // namespace sondrel::mail
