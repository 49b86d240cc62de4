/*
 * Copies a download record field by field, the copy constructor going through the assignment
 * operator.
 */
#include "framework/net/VokDownloadCallbackBean.h"

VokDownloadCallbackBean::VokDownloadCallbackBean(const VokDownloadCallbackBean& other)
    : stage::Ref() {
    *this = other;
}

// A new field must be added to this list: both ways of copying use it, and a field left out would
// silently keep its default in the manager's stored copy.
VokDownloadCallbackBean& VokDownloadCallbackBean::operator=(const VokDownloadCallbackBean& other) {
    // Every field but the reference count, which belongs to each object.
    target = other.target;
    progressListener = other.progressListener;
    completeListener = other.completeListener;
    errorListener = other.errorListener;
    flag = other.flag;
    url = other.url;
    savePath = other.savePath;
    downloadId = other.downloadId;
    floatParameter = other.floatParameter;
    firstParameters = other.firstParameters;
    secondParameters = other.secondParameters;
    return *this;
}
