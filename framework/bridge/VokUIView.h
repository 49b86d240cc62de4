#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace VokLib {

class VokDeviceBridgeBrowserDelegate;
class VokDeviceBridgeMailDelegate;
class VokDeviceBridgeMediaFolderDelegate;
class VokDeviceBridgeMovieDelegate;

// The platform's in-app views: web view, movie view, mail composer and the image picker.
// One request of each kind waits at a time; a new one replaces the delegate of the one
// before. Requests on the GL thread; the answers arrive there too, from the Java layer.
class VokUIView : public stage::Ref {
  public:
    // The singleton, created on first call; it lives until the process ends.
    static VokUIView* instance();

    // Shows the web page; browserCallback when it is closed.
    void viewBrowser(VokDeviceBridgeBrowserDelegate* delegate, const std::string& url);
    // Plays the movie file; movieCallback when it is closed.
    void viewMovie(VokDeviceBridgeMovieDelegate* delegate, const std::string& path);
    // Opens a mail to the address (several separated by commas) with subject and body, and
    // a copy to cc (may be empty); mailCallback when the composer is closed.
    void viewMail(VokDeviceBridgeMailDelegate* delegate, const std::string& to,
                  const std::string& cc, const std::string& subject, const std::string& body);
    // Lets the user pick an image; mediaFolderCallback with a copy in the download cache.
    void viewMediaFolder(VokDeviceBridgeMediaFolderDelegate* delegate);

    // The Java layer's answers; ignored when no request of the kind is waiting. The
    // waiting delegate is cleared before it is called, so it may ask again from there.
    void callBackviewBrowser();
    // The movie view was closed.
    void callBackviewMovie();
    // The mail composer was closed.
    void callBackviewMail();
    // path is the picked file ("" for none). The delegate gets a copy of it in the download
    // cache with a lower-case extension (jpeg becomes jpg), or "" when the file is missing
    // or cannot be copied; never the picked path itself.
    void callBackviewMediaFolder(const std::string& path);

    // The delegate no longer waits for its view's answer (a delegate's destruction does
    // this itself); the answer then reaches no one. Nothing for a delegate not waiting.
    static void withdraw(VokDeviceBridgeBrowserDelegate* delegate);
    // The same for a movie view's delegate.
    static void withdraw(VokDeviceBridgeMovieDelegate* delegate);
    // The same for a mail composer's delegate.
    static void withdraw(VokDeviceBridgeMailDelegate* delegate);
    // The same for an image picker's delegate.
    static void withdraw(VokDeviceBridgeMediaFolderDelegate* delegate);

    // The waiting web view's delegate, or null.
    VokDeviceBridgeBrowserDelegate* getBrowserDelegate() const { return browserDelegate; }
    // The waiting movie view's delegate, or null.
    VokDeviceBridgeMovieDelegate* getMovieDelegate() const { return movieDelegate; }
    // The waiting mail composer's delegate, or null.
    VokDeviceBridgeMailDelegate* getMailDelegate() const { return mailDelegate; }
    // The waiting image picker's delegate, or null.
    VokDeviceBridgeMediaFolderDelegate* getMediaFolderDelegate() const {
        return mediaFolderDelegate;
    }

  private:
    VokUIView() = default;

    VokDeviceBridgeBrowserDelegate* browserDelegate = nullptr;
    VokDeviceBridgeMovieDelegate* movieDelegate = nullptr;
    VokDeviceBridgeMailDelegate* mailDelegate = nullptr;
    VokDeviceBridgeMediaFolderDelegate* mediaFolderDelegate = nullptr;
};

}  // namespace VokLib
