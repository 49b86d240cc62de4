#include "framework/bridge/VokUIView.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/FileCopy.h"
#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokDeviceBridgeJni.h"
#include "framework/bridge/VokDeviceBridgeMailDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "framework/bridge/VokDeviceBridgeMovieDelegate.h"

namespace VokLib {
namespace {

// The extension the copy of a picked image gets: what follows the path's last dot (the
// whole path without one, as VokCommonUtil::getFileExt has it), in ASCII lower case, and
// jpeg spelt jpg.
std::string copyExtension(const std::string& path) {
    std::string ext = path.substr(path.rfind('.') + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (ext == "jpeg") ext = "jpg";
    return ext;
}

// Null until the first instance(); a delegate's end must not create it.
VokUIView* existingView = nullptr;

// Forgets the waiting delegate of one kind when it is the one given.
template <class Delegate>
void forget(Delegate*& waiting, const Delegate* delegate) {
    if (delegate && waiting == delegate) waiting = nullptr;
}

}  // namespace

VokDeviceBridgeBrowserDelegate::~VokDeviceBridgeBrowserDelegate() {
    VokUIView::withdraw(this);
}
VokDeviceBridgeMovieDelegate::~VokDeviceBridgeMovieDelegate() {
    VokUIView::withdraw(this);
}
VokDeviceBridgeMailDelegate::~VokDeviceBridgeMailDelegate() {
    VokUIView::withdraw(this);
}
VokDeviceBridgeMediaFolderDelegate::~VokDeviceBridgeMediaFolderDelegate() {
    VokUIView::withdraw(this);
}

VokUIView* VokUIView::instance() {
    if (!existingView) existingView = new VokUIView();
    return existingView;
}

void VokUIView::withdraw(VokDeviceBridgeBrowserDelegate* delegate) {
    if (existingView) forget(existingView->browserDelegate, delegate);
}
void VokUIView::withdraw(VokDeviceBridgeMovieDelegate* delegate) {
    if (existingView) forget(existingView->movieDelegate, delegate);
}
void VokUIView::withdraw(VokDeviceBridgeMailDelegate* delegate) {
    if (existingView) forget(existingView->mailDelegate, delegate);
}
void VokUIView::withdraw(VokDeviceBridgeMediaFolderDelegate* delegate) {
    if (existingView) forget(existingView->mediaFolderDelegate, delegate);
}

void VokUIView::viewBrowser(VokDeviceBridgeBrowserDelegate* delegate, const std::string& url) {
    browserDelegate = delegate;
    viewInnerWebViewJni(url.c_str());
}

void VokUIView::viewMovie(VokDeviceBridgeMovieDelegate* delegate, const std::string& path) {
    movieDelegate = delegate;
    viewInnerMovieViewJni(path.c_str());
}

void VokUIView::viewMail(VokDeviceBridgeMailDelegate* delegate, const std::string& to,
                         const std::string& cc, const std::string& subject,
                         const std::string& body) {
    mailDelegate = delegate;
    viewInnerMailViewJni(to.c_str(), cc.c_str(), subject.c_str(), body.c_str());
}

void VokUIView::viewMediaFolder(VokDeviceBridgeMediaFolderDelegate* delegate) {
    mediaFolderDelegate = delegate;
    viewMediaFolderJni();
}

void VokUIView::callBackviewBrowser() {
    VokDeviceBridgeBrowserDelegate* delegate = browserDelegate;
    // Emptying the slot also means that a second close report for the same request finds no
    // delegate and does nothing.
    browserDelegate = nullptr;
    if (delegate) delegate->browserCallback();
}

void VokUIView::callBackviewMovie() {
    VokDeviceBridgeMovieDelegate* delegate = movieDelegate;
    movieDelegate = nullptr;
    if (delegate) delegate->movieCallback();
}

void VokUIView::callBackviewMail() {
    VokDeviceBridgeMailDelegate* delegate = mailDelegate;
    mailDelegate = nullptr;
    if (delegate) delegate->mailCallback();
}

void VokUIView::callBackviewMediaFolder(const std::string& path) {
    VokDeviceBridgeMediaFolderDelegate* delegate = mediaFolderDelegate;
    mediaFolderDelegate = nullptr;
    if (!delegate) return;
    if (path.empty() || !VokDeviceBridgeEngine::sharedEngine()->fileExists(path.c_str())) {
        delegate->mediaFolderCallback("");
        return;
    }
    // The app works on its own copy: the picked file may go away, and its folder is not ours.
    const std::string target =
        VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheFileNameWithoutExt() + "." +
        copyExtension(path);
    // An empty copy holds no picture: it is answered as a copy that failed.
    std::error_code error;
    if (stage::copyFile(path, target) && std::filesystem::file_size(target, error) > 0 && !error) {
        delegate->mediaFolderCallback(target.c_str());
        return;
    }
    // No half or empty copy is left behind in the cache.
    std::remove(target.c_str());
    delegate->mediaFolderCallback("");
}

}  // namespace VokLib
