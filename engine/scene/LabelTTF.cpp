#include "engine/scene/LabelTTF.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace stage {

namespace {

// Limits that keep a damaged size or text from allocating without bound.
constexpr float kMaxFontPixels = 1024;
constexpr int kMaxSide = 8192;  // pixels of the text bitmap, as for images

#ifdef __EMSCRIPTEN__
// The browser build has no fontconfig: every family is the sans face the page bundles
// (metric-compatible with Helvetica), at the path the browser host preloads it to.
constexpr const char* kBundledSans = "/fonts/LiberationSans-Regular.ttf";
bool FcInit() {
    return true;
}
void FcFini() {}
std::string match(const std::string&) {
    return kBundledSans;
}
#else
// The file fontconfig picks for a pattern such as "Helvetica" or "sans-serif".
std::string match(const std::string& name) {
    std::string file;
    // The name is a family, never parsed as a pattern: "Foo-Bold" or "a:b" must not
    // turn into sizes or properties.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return file;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(pattern);
    return file;
}
#endif

// FreeType and the faces it opened, kept for the whole process. GL thread only.
struct FontLibrary {
    FT_Library library = nullptr;
    bool tried = false;
    std::map<std::string, std::string> fileForName;  // font name -> font file ("" = none)
    std::map<std::string, FT_Face> faces;            // font file -> face
    bool fontconfigStarted = false;

    ~FontLibrary() {
        for (auto& entry : faces)
            if (entry.second) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
        // Lets fontconfig free its configuration too (leak checkers notice otherwise).
        if (fontconfigStarted) FcFini();
    }

    FT_Face faceFor(const std::string& fontName) {
        if (!tried) {
            tried = true;
            if (FT_Init_FreeType(&library) != 0) library = nullptr;
        }
        if (!library) return nullptr;
        std::string file = resolve(fontName);
        if (file.empty()) return nullptr;
        auto it = faces.find(file);
        if (it != faces.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) face = nullptr;
        faces[file] = face;
        return face;
    }

    // A font file for a family name ("Helvetica" finds the closest sans face) or a
    // path to a font file.
    std::string resolve(const std::string& fontName) {
        auto it = fileForName.find(fontName);
        if (it != fileForName.end()) return it->second;
        std::string file;
        if (fontName.find('/') != std::string::npos) {
            file = fontName;
        } else {
            if (!fontconfigStarted) fontconfigStarted = FcInit();
            if (fontconfigStarted) file = match(fontName.empty() ? "sans-serif" : fontName);
        }
        fileForName[fontName] = file;
        return file;
    }
};

FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            if ((c >> 5) == 0x6)
                extra = 1, cp = c & 0x1f;
            else if ((c >> 4) == 0xe)
                extra = 2, cp = c & 0x0f;
            else if ((c >> 3) == 0x1e)
                extra = 3, cp = c & 0x07;
            else
                extra = -1;
        }
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xc0) == 0x80;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Horizontal advance of one glyph in pixels (with kerning against the previous one).
int advanceOf(FT_Face face, FT_UInt previous, FT_UInt glyph) {
    int kern = 0;
    if (previous && glyph && FT_HAS_KERNING(face)) {
        FT_Vector delta;
        if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
            kern = static_cast<int>(delta.x >> 6);
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return kern;
    return kern + static_cast<int>(face->glyph->advance.x >> 6);
}

int widthOf(FT_Face face, const std::vector<char32_t>& line) {
    int w = 0;
    FT_UInt previous = 0;
    for (char32_t cp : line) {
        FT_UInt glyph = FT_Get_Char_Index(face, cp);
        w += advanceOf(face, previous, glyph);
        previous = glyph;
    }
    return w;
}

// Splits on newlines and, when maxWidth > 0, wraps at spaces (or inside a word that
// alone is too wide).
std::vector<std::vector<char32_t>> layoutLines(FT_Face face, const std::vector<char32_t>& text,
                                               int maxWidth) {
    std::vector<std::vector<char32_t>> lines(1);
    std::vector<char32_t> word;
    auto flushWord = [&]() {
        if (word.empty()) return;
        std::vector<char32_t>& line = lines.back();
        std::vector<char32_t> candidate = line;
        candidate.insert(candidate.end(), word.begin(), word.end());
        if (maxWidth <= 0 || widthOf(face, candidate) <= maxWidth) {
            line = candidate;
        } else {
            // Drop the trailing space of the full line and start a new one.
            while (!line.empty() && line.back() == U' ') line.pop_back();
            if (!line.empty()) lines.emplace_back();
            for (char32_t cp : word) {
                std::vector<char32_t> grown = lines.back();
                grown.push_back(cp);
                if (!lines.back().empty() && widthOf(face, grown) > maxWidth) {
                    lines.emplace_back();
                    if (cp == U' ') continue;
                }
                lines.back().push_back(cp);
            }
        }
        word.clear();
    };
    for (char32_t cp : text) {
        if (cp == U'\n') {
            flushWord();
            lines.emplace_back();
        } else if (cp == U' ') {
            word.push_back(cp);
            flushWord();
        } else {
            word.push_back(cp);
        }
    }
    flushWord();
    return lines;
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(0, 0), TextAlignment::Center);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment) {
    auto* label = new LabelTTF();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize > 0 ? fontSize : 12;
    label->dimensions_ = dimensions;
    label->alignment_ = alignment;
    if (!label->renderText()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelTTF::~LabelTTF() = default;

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    renderText();
}

bool LabelTTF::renderText() {
    FT_Face face = fonts().faceFor(fontName_);
    if (!face) face = fonts().faceFor("sans-serif");
    if (!face) return false;
    // Render at the pixel density of the screen; the texture is then pixels / scale points.
    const float scale = Texture2D::contentScaleFactor();
    const int pixelSize =
        static_cast<int>(std::lround(std::clamp(fontSize_ * scale, 1.0f, kMaxFontPixels)));
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);  // negative
    const int lineHeight =
        std::max(static_cast<int>(face->size->metrics.height >> 6), ascender - descender);

    // Clamped first: a float too large for an int must not reach the conversion.
    const int boxW = static_cast<int>(
        std::ceil(std::clamp(dimensions_.width * scale, 0.0f, float(kMaxSide + 1))));
    const int boxH = static_cast<int>(
        std::ceil(std::clamp(dimensions_.height * scale, 0.0f, float(kMaxSide + 1))));
    std::vector<std::vector<char32_t>> lines = layoutLines(face, decodeUtf8(text_), boxW);
    std::vector<int> widths;
    int textW = 0;
    for (const auto& line : lines) {
        widths.push_back(widthOf(face, line));
        textW = std::max(textW, widths.back());
    }
    const int width = boxW > 0 ? boxW : textW;
    const int height = boxH > 0 ? boxH : lineHeight * static_cast<int>(lines.size());

    if (width > kMaxSide || height > kMaxSide) {
        // Larger than any texture may be: show nothing rather than allocate it.
        setTexture(nullptr);
        setTextureRect(Rect(0, 0, 0, 0));
        return false;
    }
    if (width <= 0 || height <= 0 || text_.empty()) {
        // Nothing to show, but keep the size a fixed box asks for.
        setTexture(nullptr);
        setTextureRect(Rect(0, 0, dimensions_.width, dimensions_.height));
        return true;
    }

    // White text whose alpha is the glyph coverage, premultiplied.
    std::vector<unsigned char> pixels(size_t(width) * height * 4, 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        int penX = 0;
        if (alignment_ == TextAlignment::Center) penX = (width - widths[li]) / 2;
        if (alignment_ == TextAlignment::Right) penX = width - widths[li];
        const int baseline = static_cast<int>(li) * lineHeight + ascender;
        FT_UInt previous = 0;
        for (char32_t cp : lines[li]) {
            FT_UInt glyph = FT_Get_Char_Index(face, cp);
            if (previous && glyph && FT_HAS_KERNING(face)) {
                FT_Vector delta;
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
                    penX += static_cast<int>(delta.x >> 6);
            }
            previous = glyph;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                int y = baseline - slot->bitmap_top + static_cast<int>(row);
                if (y < 0 || y >= height) continue;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    int x = penX + slot->bitmap_left + static_cast<int>(col);
                    if (x < 0 || x >= width) continue;
                    unsigned char coverage = bitmap.buffer[row * bitmap.pitch + col];
                    unsigned char* p = &pixels[(size_t(y) * width + x) * 4];
                    unsigned char a = std::max(p[3], coverage);
                    p[0] = p[1] = p[2] = p[3] = a;
                }
            }
            penX += static_cast<int>(slot->advance.x >> 6);
        }
    }

    Image* image = Image::create();
    if (!image->initWithRawData(pixels.data(), width, height, true)) return false;
    auto* texture = new Texture2D();
    bool ok = texture->initWithImage(image);
    if (ok) {
        setTexture(texture);
        setTextureRect(Rect(0, 0, width / scale, height / scale));
    }
    texture->release();
    return ok;
}

}  // namespace stage
