#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace stage {
class Animate;
class Animation;
class Array;
class Image;
class Node;
class Sprite;
class String;
}  // namespace stage

// The framework's shared static functions: string conversion, splitting and joining,
// paths and files, time stamps, the download cache names, small scene-graph helpers,
// blend presets, pixel access and the framework's multi-resolution rule. No instances.
// Every function may be called from any thread unless its comment says otherwise; those
// that create engine objects (autoreleased unless stated) belong to the GL thread, as the
// autorelease pool does.
class VokCommonUtil {
  public:
    VokCommonUtil() = delete;

    // The unsigned C string as a standard string; null gives "".
    static std::string const_u_char2string(const unsigned char* text);
    // The C string as a standard string; null gives "".
    static std::string char2string(const char* text);
    // Decimal text, "-" for negatives.
    static std::string int2string(int value);
    // printf "%f" text: six decimals.
    static std::string float2string(float value);
    // A new C string of length + 1 bytes holding the text; the caller frees it with free().
    // Null only when no memory is left.
    static char* string2char(const std::string& text);
    // A new autoreleased engine string with the text. GL thread.
    static stage::String* ccsttingWithCstring(const std::string& text);
    // A copy with every ASCII letter lowered; other bytes unchanged.
    static std::string str2lower(const std::string& text);
    // A copy with every ASCII letter raised.
    static std::string str2upper(const std::string& text);

    // Pieces of the text between non-overlapping occurrences of the delimiter, left to
    // right, then the rest: always at least one piece, empty pieces kept. An empty
    // delimiter gives the whole text as the one piece. `out` receives a new autoreleased
    // array of engine strings. GL thread.
    static void split(const std::string& text, const std::string& delimiter, stage::Array** out);
    // The same pieces into out, cleared first.
    static void vec_split(const std::string& text, const std::string& delimiter,
                          std::vector<std::string>* out);
    // Joins engine strings up to the first null entry; the separator goes only between a
    // non-empty result and the next part, so empty leading parts vanish. A null array
    // gives "". `out` receives a new autoreleased engine string. GL thread.
    static void join(stage::Array* parts, const std::string& separator, stage::String** out);
    // out = part 0, then separator + part i for each following part; an empty vector
    // leaves out unchanged.
    static void vec_join(const std::vector<std::string>* parts, const std::string& separator,
                         std::string* out);
    // join of the split of the text at `from`, with `to` as separator: occurrences at the
    // very start are removed, the others replaced. GL thread.
    static void replace(const std::string& text, const std::string& from, const std::string& to,
                        stage::String** out);
    // Every occurrence of `from` replaced by `to` (vec_join of the vec_split).
    static void vec_replace(const std::string& text, const std::string& from, const std::string& to,
                            std::string* out);
    // Every non-overlapping occurrence, left to right, replaced; an empty `from` changes
    // nothing.
    static std::string replaceAll(const std::string& text, const std::string& from,
                                  const std::string& to);

    // The path without one trailing "/" when it is longer than one character.
    static std::string removeLastSlashByPathString(const std::string& path);
    // The last piece of the path split at ".": "gz" for a.tar.gz, "" for "a.", the whole
    // name without a dot. Case kept.
    static std::string getFileExt(const std::string& path);
    // Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ through libcurl; the text
    // unchanged when libcurl can't make a handle.
    static std::string urlencode(const std::string& text);
    // Turns each % and two hex digits into its byte, the rest unchanged; a decoded NUL
    // ends the result.
    static std::string urldecode(const std::string& text);

    // Creates or truncates the file and writes the text and a newline; false when the file
    // can't be opened or written. The first form reads the path from the engine string.
    // Any thread.
    static bool text2FullPath(stage::String** path, const char* text);
    // The same with the path as a C string.
    static bool text2FullPath(const char* path, const char* text);
    // A new engine string (owned by the caller, not autoreleased) with the file's content,
    // or "" when the engine's file utilities find no such file or it is empty. GL thread
    // (engine strings pass through the autorelease pool).
    static stage::String* fullPath2Text(stage::String** path);
    // The same with the path as a C string.
    static stage::String* fullPath2Text(const char* path);
    // The same with the path in an engine string.
    static stage::String* fullPath2Text(stage::String* path);
    // Copies exactly the source's bytes into the truncated target; true only when all of
    // them were read and written. A source that is not a readable regular file, or that is
    // the target itself, gives false before the target is touched.
    static bool fileCopy(const std::string& source, const std::string& target);
    // Appends the sources' bytes to the target (mode "ab") in order; false, with the
    // sources appended so far kept, at the first source that can't be read or the first
    // failed write.
    static bool fileBond(const std::vector<std::string>& sources, const std::string& target);
    // True when the device bridge reports the path present, else creates the one directory
    // with mode 0775 and tells whether it is there now. GL thread (asks Java).
    static bool makeDir(const std::string& path);
    // Creates the missing parents of the path (not its last component) with mode 0775,
    // shortest first; false at the first that can't be created.
    static bool makeDirs(const std::string& path);
    // Names of all entries of the directory, "." and ".." included, as engine strings;
    // empty when it can't be opened. GL thread.
    static stage::Array* getFileList(const std::string& directory);
    // The entries whose name the device bridge's regexCheck accepts for ".*.<extension>".
    // GL thread (asks Java).
    static stage::Array* getFileListWithExt(const std::string& directory,
                                            const std::string& extension);

    // Local time as 14 digits, YYYYMMDDhhmmss.
    static std::string getTimeYmdHis();
    // The same for the moment `when`.
    static std::string getTimeYmdHis(std::time_t when);
    // Seconds (not milliseconds) since the Unix epoch, to the millisecond.
    static double getUnixtimeMillis();
    // The device bridge's temporary directory + "/downloadcache/", created (mode 0775) on
    // every call, failures ignored. GL thread (asks Java), as the two below.
    static std::string getDownloadCacheDirPath();
    // The cache directory + a new UUID from the device bridge.
    static std::string getDownloadCacheFileNameWithoutExt();
    // getDownloadCacheFileNameWithoutExt() + ".tmp".
    static std::string getDownloadCacheFileName();

    // The node waits `delay` seconds, then calls the selector on the target. GL thread, as
    // everything below.
    static void performSelectorAfterDelay(stage::Node* node, stage::Ref* target,
                                          stage::SEL_CallFunc selector, float delay);
    // A new empty sprite.
    static stage::Sprite* ccspriteNode();
    // An invisible placeholder: no texture, the rectangle as its texture rectangle and
    // size, opacity 0.
    static stage::Sprite* createDammySprite(const stage::Rect& rect);
    // Spreads the duration over the animation's frames (0.01 s a frame for a duration of
    // 0), sets whether it goes back to its first frame, and returns a new animate action;
    // null for a null animation.
    static stage::Animate* ccAnimate(float duration, stage::Animation* animation, bool restore);

    // Blend factors (source, destination) for the usual ways of drawing over what is there.
    static stage::BlendFunc getBlendFuncParamDefault();       // ONE, ZERO: overwrite
    static stage::BlendFunc getBlendFuncParamAlphablend();    // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static stage::BlendFunc getBlendFuncParamKasan();         // SRC_ALPHA, ONE: additive
    static stage::BlendFunc getBlendFuncParamJouzan();        // ZERO, SRC_COLOR: multiply
    static stage::BlendFunc getBlendFuncParamScreen();        // ONE_MINUS_DST_COLOR, ONE
    static stage::BlendFunc getBlendFuncParamHanten();        // ONE_MINUS_DST_COLOR, ZERO
    static stage::BlendFunc getBlendFuncParamHaitaRonriwa();  // ONE_MINUS_DST_COLOR,
                                                              // ONE_MINUS_SRC_COLOR
    static stage::BlendFunc getBlendFuncParamKurinuki();      // ZERO, SRC_ALPHA: cut-out

    // The image's pixels as result[x][y]: an array of W columns, each an array of H
    // VokColor4B, row y from the image data at byte offset (y * W + x) * 4 (rows in the
    // image's storage order). Empty for a null or empty image.
    static stage::Array* getPixcels(stage::Image* image);
    // A sprite of (width / f) x (height / f) points, f the content scale factor, whose
    // texture holds the pixels one to one, pixels[x][0] along its bottom edge; null for a
    // null array or an empty size. Missing entries are transparent.
    static stage::Sprite* createSpriteWithPixcels(stage::Array* pixels, unsigned width,
                                                  unsigned height);
    // The colour the sprite shows at the point (its own coordinates, origin bottom left)
    // over the background, straight RGBA, read back from a one-point render texture; the
    // background when nothing can be drawn.
    static stage::Color4B checkSpritePixcelColor(stage::Sprite* sprite, const stage::Point& point,
                                                 const stage::Color4B& background);

    // The framework's multi-resolution rule (orientation 1 portrait, else landscape): the
    // game's rule, except that a portrait frame under 3:2 gets a design width of up to
    // 360 points. Sets the design resolution with the show-all policy and returns the
    // offset of the 320 x 480 base area in it.
    static stage::Point _changeMultireso3rd(int orientation);
    // _changeMultireso3rd(0): landscape.
    static stage::Point changeMultireso3rdYoko();
    // _changeMultireso3rd(1): portrait.
    static stage::Point changeMultireso3rdTate();
};
