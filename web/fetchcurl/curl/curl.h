/*
 * Declares a small libcurl-shaped C interface, so client code written for libcurl can run its
 * requests through another transport. A request is built on an easy handle with curl_easy_setopt
 * and then takes one of two paths: curl_easy_perform blocks until it has ended, while a multi
 * handle is driven in a loop of perform, info_read and poll. Either way the answer reaches the
 * client through its own call-backs, and failures come back as result codes. Handles are untyped
 * pointers, so the compiler cannot catch an easy handle passed as a multi handle.
 */
#pragma once
// The part of libcurl's easy and multi interfaces that Kiro's HTTP clients use, for the
// browser build, where libcurl does not exist. Transfers go through the browser's fetch
// (FetchCurl.cpp); the clients' code compiles unchanged against this header. Only what the
// clients call is here, with libcurl's names, types and meanings.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void CURL;
typedef void CURLM;
typedef long long curl_off_t;
// Must return the count it was given; any other number ends the transfer with CURLE_WRITE_ERROR.
typedef size_t (*curl_write_callback)(char* buffer, size_t size, size_t count, void* data);
// A result other than 0 aborts the transfer. It is called only after CURLOPT_NOPROGRESS has been
// set to 0.
typedef int (*curl_xferinfo_callback)(void* data, curl_off_t downloadTotal, curl_off_t downloaded,
                                      curl_off_t uploadTotal, curl_off_t uploaded);

#define CURL_ERROR_SIZE 256
#define CURL_GLOBAL_DEFAULT 3L

typedef enum {
    CURLE_OK = 0,
    CURLE_UNSUPPORTED_PROTOCOL = 1,
    CURLE_FAILED_INIT = 2,
    CURLE_COULDNT_CONNECT = 7,
    CURLE_WRITE_ERROR = 23,
    CURLE_OUT_OF_MEMORY = 27,
    CURLE_OPERATION_TIMEDOUT = 28,
    CURLE_ABORTED_BY_CALLBACK = 42,
    CURLE_UNKNOWN_OPTION = 48,
    CURLE_TOO_MANY_REDIRECTS = 47,
    CURLE_FILESIZE_EXCEEDED = 63
} CURLcode;

typedef enum {
    CURLOPT_WRITEDATA = 10001,
    CURLOPT_URL = 10002,
    CURLOPT_ERRORBUFFER = 10010,
    // The pointer is kept and the bytes are copied only when the transfer begins, so the buffer
    // must live until then.
    CURLOPT_POSTFIELDS = 10015,
    CURLOPT_HTTPHEADER = 10023,
    CURLOPT_HEADERDATA = 10029,
    CURLOPT_CUSTOMREQUEST = 10036,
    CURLOPT_XFERINFODATA = 10057,
    CURLOPT_PROTOCOLS_STR = 10318,
    CURLOPT_REDIR_PROTOCOLS_STR = 10319,
    CURLOPT_TIMEOUT = 13,
    CURLOPT_NOPROGRESS = 43,
    CURLOPT_POST = 47,
    CURLOPT_FOLLOWLOCATION = 52,
    CURLOPT_SSL_VERIFYPEER = 64,
    CURLOPT_MAXREDIRS = 68,
    CURLOPT_FORBID_REUSE = 75,
    CURLOPT_CONNECTTIMEOUT = 78,
    CURLOPT_HTTPGET = 80,
    CURLOPT_SSL_VERIFYHOST = 81,
    CURLOPT_NOSIGNAL = 99,
    CURLOPT_WRITEFUNCTION = 20011,
    CURLOPT_HEADERFUNCTION = 20079,
    CURLOPT_XFERINFOFUNCTION = 20219,
    CURLOPT_MAXFILESIZE_LARGE = 30117,
    CURLOPT_POSTFIELDSIZE_LARGE = 30120
} CURLoption;

typedef enum { CURLINFO_RESPONSE_CODE = 0x200002 } CURLINFO;

struct curl_slist {
    char* data;
    struct curl_slist* next;
};

typedef enum { CURLM_OK = 0, CURLM_BAD_HANDLE = 1, CURLM_OUT_OF_MEMORY = 3 } CURLMcode;
typedef enum { CURLMSG_NONE = 0, CURLMSG_DONE = 1 } CURLMSG;
typedef struct CURLMsg {
    CURLMSG msg;
    CURL* easy_handle;
    union {
        void* whatever;
        CURLcode result;
    } data;
} CURLMsg;
struct curl_waitfd;

CURLcode curl_global_init(long flags);
CURL* curl_easy_init(void);
void curl_easy_cleanup(CURL* curl);
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...);
CURLcode curl_easy_perform(CURL* curl);
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...);
const char* curl_easy_strerror(CURLcode code);
char* curl_easy_escape(CURL* curl, const char* text, int length);
char* curl_easy_unescape(CURL* curl, const char* text, int length, int* outLength);
void curl_free(void* pointer);
// Returns the head of the list, or null when memory runs out; the old list is then untouched and
// still the caller's to free.
struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text);
void curl_slist_free_all(struct curl_slist* list);

CURLM* curl_multi_init(void);
CURLMcode curl_multi_cleanup(CURLM* multi);
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl);
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl);
CURLMcode curl_multi_perform(CURLM* multi, int* running);
// The message lives in the multi handle and is overwritten by the next read, so copy what is
// needed first.
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued);
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd* extra, unsigned count, int timeoutMs,
                          int* ready);
// The wake-up is remembered until a poll takes it, so one sent just before the worker starts to
// wait is not lost.
CURLMcode curl_multi_wakeup(CURLM* multi);

#ifdef __cplusplus
}
#endif
