#pragma once

#include <atomic>
#include <string>

#include "showcase/ShowcasePage.h"

// The page of files and records: a zip packed and unpacked on the zip loader's worker, an
// XML file read on the XML loader's worker, a property list written and read back, and a
// game info record built from a dictionary. GL thread only, except the XML handlers, which
// run on the XML loader's worker.
class ShowcaseDataPage : public ShowcasePage {
  public:
    bool init() override;
    const char* tabName() const override { return "Data"; }

  private:
    friend class ShowcasePage;
    ShowcaseDataPage() = default;

    // Zip: packs three files with VokZipArchive, then unpacks the archive on the zip
    // loader's worker; the listeners run on the GL thread a few frames later.
    void btnZipCallback(stage::Ref* sender);
    void zipCompleteCallback(stage::Ref* loader);
    void zipErrorCallback(stage::Ref* loader);

    // XML: a small catalogue of pictures read by VokXMLLoader on its worker; the element
    // handler counts there, the listener reports on the GL thread.
    void btnXmlCallback(stage::Ref* sender);
    void xmlStartElement(stage::Node* sender, void* data);
    void xmlCompleteCallback(stage::Ref* loader);
    void xmlErrorCallback(stage::Ref* loader);

    // Property list: a map of every kind of value written with VokPValuePlistLoader and
    // read back into a new VokPValue tree.
    void btnPlistCallback(stage::Ref* sender);

    // Game info: a VokGameInfo of a dictionary, beside the dummy record of none.
    void btnGameInfoCallback(stage::Ref* sender);

    bool zipBusy_ = false;
    bool xmlBusy_ = false;
    // Written by the XML worker while a load runs, read by the listener after it.
    std::atomic<int> xmlPictures_{0};
    std::atomic<int> xmlDots_{0};
};
