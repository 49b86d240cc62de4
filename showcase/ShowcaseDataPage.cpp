/*
 * Feeds small sample data, made up in the code, through the framework's zip, XML, property list
 * and game info classes and reports each outcome in the output panel. The zip and XML buttons
 * write their input to a scratch folder, hand it to a loader and return; a complete or error
 * listener later finishes the job. A busy flag per loader spans that gap, set once the loader has
 * been started and cleared first thing in either listener. The property list and game info buttons
 * finish within the tap, so they need no flag. The two XML counters are the only state the worker
 * shares with the page.
 */
#include "showcase/ShowcaseDataPage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "framework/net/VokGameInfo.h"
#include "framework/net/VokXMLLoader.h"
#include "framework/net/VokZipArchive.h"
#include "framework/net/VokZipLoader.h"
#include "framework/plist/VokPValue.h"
#include "framework/plist/VokPValuePlistLoader.h"
#include "framework/util/VokCommonUtil.h"
#include "showcase/ShowcaseOutput.h"

using namespace stage;
using VokLib::VokPValue;

namespace {

// The page's scratch folder below the framework's download cache (GL thread: asks Java).
std::string scratchFolder(const std::string& name) {
    // Nothing is put between the cache path and the name, so the cache path has to end in a slash
    // already. The slash added at the end lets callers append a file name directly: "zip" gives a
    // folder ending in "showcase-zip/".
    return VokCommonUtil::getDownloadCacheDirPath() + "showcase-" + name + "/";
}

}  // namespace

bool ShowcaseDataPage::init() {
    if (!ShowcasePage::init()) return false;
    addButton("Unpack a zip", "VokZipArchive, VokZipLoader: packed, then unpacked",
              STAGE_MENU(ShowcaseDataPage::btnZipCallback));
    addButton("Read an XML file", "VokXMLLoader: parsed on its worker thread",
              STAGE_MENU(ShowcaseDataPage::btnXmlCallback));
    addButton("Write a property list", "VokPValuePlistLoader: written and read back",
              STAGE_MENU(ShowcaseDataPage::btnPlistCallback));
    addButton("Make a game info record", "VokGameInfo: a catalogue entry's fields",
              STAGE_MENU(ShowcaseDataPage::btnGameInfoCallback));
    return true;
}

// Zip: the archive is made here, so that there is something to unpack.

void ShowcaseDataPage::btnZipCallback(Ref*) {
    // A second tap during a run would delete the scratch folder while the worker is still reading
    // the archive in it and writing beside it.
    if (zipBusy_) return;
    namespace fs = std::filesystem;
    const std::string base = scratchFolder("zip");
    std::error_code ignored;
    // Starting from an empty folder matters because the complete listener lists whatever lies in
    // "unpacked"; files left from an earlier run would be reported as new. The error code
    // overloads keep a file system failure from throwing.
    fs::remove_all(base, ignored);
    fs::create_directories(base + "files", ignored);
    const char* const files[][2] = {
        {"hello.xml", "<hello>from the showcase</hello>"},
        {"notes.plist", "<plist version=\"1.0\"><string>notes</string></plist>"},
        {"tool.exe", "not on the loader's list of extensions, so not unpacked"},
    };
    VokLib::VokZipArchive* archive = new VokLib::VokZipArchive();
    bool packed = archive->init() && archive->CreateZipFile2(base + "pack.zip");
    for (const auto& file : files) {
        // The temporary stream is closed at the end of this statement, so the file's content is
        // flushed before the archive reads it on the next line.
        std::ofstream(base + "files/" + file[0]) << file[1];
        // Once a step has failed, the short circuit skips the remaining additions, and the failure
        // stays recorded in packed.
        packed = packed && archive->addFileToZip(base + "files/" + file[0], file[0]);
    }
    // The close call stands on the left of && so that it runs even when an earlier step failed;
    // the other way round, a failure would skip it.
    packed = archive->CloseZipFile2() && packed;
    archive->release();
    if (!packed)
        return output()->showError(
            "Could not write the zip",
            ShowcaseOutput::because(ShowcaseOutput::unwritable(base),
                                    "VokZipArchive could not make pack.zip in " + base + "."));

    // The loader keeps itself alive until its listener has run; the target (this page)
    // is not retained, which is safe here because the showcase never leaves its screen.
    auto* loader = new VokLib::VokZipLoader(this);
    loader->setCompleteEventListener(STAGE_CALLFUNCO(ShowcaseDataPage::zipCompleteCallback));
    loader->setErrorEventListener(STAGE_CALLFUNCO(ShowcaseDataPage::zipErrorCallback));
    const bool queued = loader->ziploadAsync(base + "pack.zip", base + "unpacked/") == 0;
    loader->release();
    if (!queued)
        return output()->showError("The zip loader could not start",
                                   "VokZipLoader refused to unpack " + base + "pack.zip.");
    // Set only after the loader accepted the job: on a refusal no listener would come to clear the
    // flag, and the button would stay dead.
    zipBusy_ = true;
    output()->setStatus("Unpacking...");
}

void ShowcaseDataPage::zipCompleteCallback(Ref*) {
    zipBusy_ = false;
    // What the loader kept: the xml and the plist, not the exe.
    std::string names;
    std::error_code ignored;
    std::vector<std::string> found;
    // With the error code overload, a folder that cannot be opened gives an empty range instead of
    // an exception, and the status then names no files.
    for (const auto& entry :
         std::filesystem::directory_iterator(scratchFolder("zip") + "unpacked", ignored))
        found.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so sorting keeps the message the same from run
    // to run: "Unpacked: hello.xml notes.plist".
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) names += " " + name;
    output()->setStatus("Unpacked:" + names);
}

void ShowcaseDataPage::zipErrorCallback(Ref*) {
    zipBusy_ = false;
    const std::string unpacked = scratchFolder("zip") + "unpacked/";
    output()->showError(
        "Unpacking failed",
        ShowcaseOutput::because(ShowcaseOutput::unwritable(unpacked),
                                "VokZipLoader could not unpack " + scratchFolder("zip") +
                                    "pack.zip into " + unpacked + "."));
}

// XML: the handlers get an elementvalue (tag name and attribute pairs) for each tag.

void ShowcaseDataPage::btnXmlCallback(Ref*) {
    // A second tap during a load would rewrite the file being read and reset the counters while
    // the worker adds to them.
    if (xmlBusy_) return;
    const std::string path = scratchFolder("xml") + "pictures.xml";
    std::filesystem::create_directories(scratchFolder("xml"));
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<pictures>\n"
                           "  <picture name=\"giraffe\" dots=\"20\"/>\n"
                           "  <picture name=\"butterfly\" dots=\"15\"/>\n"
                           "  <picture name=\"rocket\" dots=\"10\"/>\n"
                           "</pictures>\n";
    // Zeroed before the load starts, because the handler only ever adds.
    xmlPictures_ = 0;
    xmlDots_ = 0;
    // The loader keeps itself alive until its listener has run, so it is released at once.
    auto* loader = new VokLib::VokXMLLoader();
    loader->setCallbackTarget(this);
    loader->setStartElement(STAGE_CALLFUNCND(ShowcaseDataPage::xmlStartElement));
    loader->setCompleteEventListener(STAGE_CALLFUNCO(ShowcaseDataPage::xmlCompleteCallback));
    loader->setErrorEventListener(STAGE_CALLFUNCO(ShowcaseDataPage::xmlErrorCallback));
    loader->xmlloadAsync(path);
    loader->release();
    xmlBusy_ = true;
    output()->setStatus("Reading pictures.xml on the worker...");
}

void ShowcaseDataPage::xmlStartElement(Node*, void* data) {
    // On the loader's worker: only counts, touches no engine object.
    const auto* element = static_cast<const VokLib::elementvalue*>(data);
    // An exact match, so the enclosing "pictures" tag is not counted.
    if (element->name != "picture") return;
    ++xmlPictures_;
    // Names sit at even indices, each followed by its value. Testing i + 1 < size skips a last
    // name without a value and also copes with an empty list, where size - 1 would wrap round. For
    // the giraffe, i = 2 finds "dots" and adds 20; the three pictures make 20 + 15 + 10 = 45.
    for (size_t i = 0; i + 1 < element->attributes.size(); i += 2) {
        if (element->attributes[i] == "dots")
            xmlDots_ += std::atoi(element->attributes[i + 1].c_str());
    }
}

void ShowcaseDataPage::xmlCompleteCallback(Ref*) {
    xmlBusy_ = false;
    output()->setStatus("pictures.xml: " + std::to_string(xmlPictures_.load()) + " pictures, " +
                        std::to_string(xmlDots_.load()) + " dots in all");
}

void ShowcaseDataPage::xmlErrorCallback(Ref*) {
    xmlBusy_ = false;
    output()->setStatus("pictures.xml could not be read");
}

// Property list: writeToFile takes a string-keyed map; the reader gives back a new tree.

void ShowcaseDataPage::btnPlistCallback(Ref*) {
    VokPValue::Map settings;
    settings["name"] = "Kiro";
    settings["level"] = 2;
    settings["volume"] = 0.75;
    settings["sound"] = true;
    settings["pictures"] = VokPValue::Vector{VokPValue("giraffe"), VokPValue("rocket")};
    settings["design"] = VokPValue::Map{{"width", VokPValue(320)}, {"height", VokPValue(480)}};
    const std::string path = scratchFolder("plist") + "settings.plist";
    std::filesystem::create_directories(scratchFolder("plist"));
    if (!VokLib::VokPValuePlistLoader::writeToFile(settings, path))
        return output()->setStatus("settings.plist could not be written");

    // Read back: each value comes back as the kind it was written as.
    const VokPValue::Map& read = VokLib::VokPValuePlistLoader::getValueMapFromFile(path);
    // A missing key yields the shared Null value rather than an inserted entry. The explicit
    // reference return type is needed: plain auto would return a copy, and a reference taken into
    // that copy, such as design below, could be left dangling.
    auto at = [&read](const char* key) -> const VokPValue& {
        auto it = read.find(key);
        return it == read.end() ? VokPValue::Null : it->second;
    };
    std::string pictures;
    // The separator goes before every name but the first, giving "giraffe, rocket".
    for (const VokPValue& picture : at("pictures").asVokPValueVector())
        pictures += (pictures.empty() ? "" : ", ") + picture.asString();
    const VokPValue::Map& design = at("design").asVokPValueMap();
    auto side = [&design](const char* key) {
        auto it = design.find(key);
        return it == design.end() ? 0 : it->second.asInt();
    };
    // Formatted by hand because std::to_string would print six decimals, 0.750000 instead of 0.75.
    char volume[16];
    std::snprintf(volume, sizeof volume, "%.2f", at("volume").asDouble());
    output()->setStatus("settings.plist read back: name " + at("name").asString() + ", level " +
                        std::to_string(at("level").asInt()) + ", volume " + volume + ", sound " +
                        (at("sound").asBool() ? "on" : "off") + ", pictures " + pictures +
                        ", design " + std::to_string(side("width")) + " x " +
                        std::to_string(side("height")));
}

// Game info: the dictionary holds engine strings, as a catalogue read from a server would.

void ShowcaseDataPage::btnGameInfoCallback(Ref*) {
    Dictionary* entry = Dictionary::create();
    const char* const fields[][2] = {
        {"game_code", "kiro"},       {"en_title", "Kiro Dots"},
        {"category_1", "2"},         {"category_2", "5"},
        {"target_age_under", "3"},   {"target_age_top", "6"},
        {"and_price", "0.99"},       {"and_is_new", "1"},
        {"and_package", "app.kiro"}, {"game_detail", "Connect the dots, see the picture"},
    };
    // Each row is key then value, while setObject takes the value first, hence the swapped
    // indices. Numbers go in as text too, so the numeric getters below depend on the record
    // converting them.
    for (const auto& field : fields) entry->setObject(String::create(field[1]), field[0]);
    VokGameInfo* game = VokGameInfo::create(entry);
    VokGameInfo* dummy = VokGameInfo::create(nullptr);

    char price[16];
    std::snprintf(price, sizeof price, "%.2f", game->getPrice());
    output()->setStatus(
        game->getEnTitle() + " (" + game->getGameCode() + "): ages " +
        std::to_string(game->getTargetAgeUnder()) + "-" + std::to_string(game->getTargetAgeTop()) +
        ", categories " + std::to_string(game->getCategory1()) + " and " +
        std::to_string(game->getCategory2()) + ", price " + price +
        (game->getIsNew() ? ", new" : "") + ", package " + game->getAndPackage() +
        "\nA record of no dictionary is a dummy: " + (dummy->getIsDammy() ? "yes" : "no") +
        ", category " + std::to_string(dummy->getCategory1()));
}
