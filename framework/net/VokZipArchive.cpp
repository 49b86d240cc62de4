/*
 * Wraps two independent minizip handles, one for an archive being written and one for an archive
 * being read. Writing runs from CreateZipFile2 through the addFileToZip calls to CloseZipFile2,
 * where zipClose writes the central directory that readers need. A null handle means that nothing
 * is open on that side, and it is tested before minizip is handed one. Opening again on either
 * side first closes what was open there, and the destructor closes what is left.
 */
#include "framework/net/VokZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstring>
#include <ctime>

#include "engine/platform/FileUtils.h"

namespace VokLib {

VokZipArchive::~VokZipArchive() {
    if (zipHandle_) zipClose(static_cast<zipFile>(zipHandle_), nullptr);
    if (unzipHandle_) unzClose(static_cast<unzFile>(unzipHandle_));
}

bool VokZipArchive::init() {
    zipHandle_ = nullptr;
    return true;
}

bool VokZipArchive::CreateZipFile2(const std::string& path) {
    if (zipHandle_) zipClose(static_cast<zipFile>(zipHandle_), nullptr);
    zipHandle_ = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    return zipHandle_ != nullptr;
}

bool VokZipArchive::addFileToZip(const std::string& sourcePath, const std::string& nameInZip) {
    if (!zipHandle_) return false;
    zipFile zip = static_cast<zipFile>(zipHandle_);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // minizip takes the month as 0 to 11, just as localtime_r gives it, but the year is passed in
    // full: 124 becomes 2024.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);

    if (zipOpenNewFileInZip(zip, nameInZip.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    std::string data;
    bool ok = stage::FileUtils::getInstance()->getFileData(sourcePath, data);
    // zipWriteInFileInZip takes an unsigned length: write large files in pieces.
    constexpr size_t kPiece = 1u << 30;
    // A file of 2.5 GiB goes in pieces of 1, 1 and 0.5 GiB; an empty file skips the loop and
    // leaves an empty entry.
    for (size_t offset = 0; ok && offset < data.size(); offset += kPiece) {
        size_t piece = std::min(kPiece, data.size() - offset);
        ok = zipWriteInFileInZip(zip, data.data() + offset, static_cast<unsigned>(piece)) == ZIP_OK;
    }
    // Kept out of the return expression so that the entry is closed even when reading or writing
    // failed.
    const bool closed = zipCloseFileInZip(zip) == ZIP_OK;
    return ok && closed;
}

bool VokZipArchive::CloseZipFile2() {
    if (!zipHandle_) return false;
    const bool ok = zipClose(static_cast<zipFile>(zipHandle_), nullptr) == ZIP_OK;
    zipHandle_ = nullptr;
    return ok;
}

bool VokZipArchive::UnzipOpenFile(const std::string& path) {
    if (unzipHandle_) unzClose(static_cast<unzFile>(unzipHandle_));
    unzipHandle_ = unzOpen(path.c_str());
    if (!unzipHandle_) return false;
    unz_global_info global;
    // The handle is kept only when the archive's totals can be read.
    if (unzGetGlobalInfo(static_cast<unzFile>(unzipHandle_), &global) != UNZ_OK) {
        unzClose(static_cast<unzFile>(unzipHandle_));
        unzipHandle_ = nullptr;
        return false;
    }
    return true;
}

bool VokZipArchive::UnzipCloseFile() {
    if (!unzipHandle_) return true;
    const bool ok = unzClose(static_cast<unzFile>(unzipHandle_)) == UNZ_OK;
    unzipHandle_ = nullptr;
    return ok;
}

bool VokZipArchive::UnzipFileTo(const std::string&, bool) {
    return false;
}

}  // namespace VokLib
