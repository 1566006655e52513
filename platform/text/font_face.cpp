// Finding a face for a font description: fontconfig first, asked in Japanese for the
// Shift-JIS character set (a bare family match falls back to a Latin face), then the file
// named for the family, then the packaged gothic file. What was found is kept, so resets do
// not search again. A build without fontconfig (the browser's) has the named files alone.
#include "platform/text/font_face.h"

#ifdef GARDEN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/text/font.h"

namespace platform::text {
namespace {

constexpr uint32_t SHIFTJIS_CHARSET = 128;

#ifdef GARDEN_FONTCONFIG

// The Japanese gothic faces the game and its dialogs name, by their packaged likenesses: the
// proportional one for the proportional one. Where neither is installed, the names fall through
// to whatever else fontconfig finds in Japanese.
constexpr const char* GOTHIC_ALIASES = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same"><family>ＭＳ Ｐゴシック</family><prefer><family>IPAPGothic</family></prefer></alias>
  <alias binding="same"><family>ＭＳ ゴシック</family><prefer><family>IPAGothic</family></prefer></alias>
</fontconfig>
)";
#endif

struct FaceFile {
  std::string path;
  int index = 0;
};

// Everything of the process that outlives single fonts.
struct FontLibrary {
  FT_Library freeType = nullptr;
  bool freeTypeTried = false;
  FontSearch search;
  std::map<std::string, std::optional<FaceFile>> found;
  bool lackReported = false;
#ifdef GARDEN_FONTCONFIG
  FcConfig* fontconfig = nullptr;
  bool fontconfigTried = false;

  ~FontLibrary() {
    if (freeType != nullptr) FT_Done_FreeType(freeType);
    if (fontconfig != nullptr) FcConfigDestroy(fontconfig);
  }

  FcConfig* Fontconfig() {
    if (!fontconfigTried) {
      fontconfigTried = true;
      fontconfig = FcInitLoadConfigAndFonts();
      if (fontconfig != nullptr) {
        FcConfigParseAndLoadFromMemory(fontconfig, reinterpret_cast<const FcChar8*>(GOTHIC_ALIASES),
                                       FcFalse);
      }
    }
    return fontconfig;
  }
#else
  ~FontLibrary() {
    if (freeType != nullptr) FT_Done_FreeType(freeType);
  }
#endif
};

FontLibrary& Library() {
  static FontLibrary library;
  return library;
}

bool WantsJapanese(const FontDesc& desc) { return desc.charSet == SHIFTJIS_CHARSET; }

// The face name as fontconfig takes it. Code page 932 reaches no further than the BMP.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

FT_Face OpenFile(const FaceFile& file) {
  FT_Library library = FreeTypeLibrary();
  FT_Face face = nullptr;
  if (library == nullptr || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
    return nullptr;
  if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// A face we can draw with, and with Japanese glyphs where they are asked for.
bool Usable(const FaceFile& file, bool japanese) {
  FT_Face face = OpenFile(file);
  if (face == nullptr) return false;
  const bool usable = !japanese || (FT_Get_Char_Index(face, U'\u3042') != 0 &&  // hiragana a
                                    FT_Get_Char_Index(face, U'\u4E00') != 0);   // kanji one
  FT_Done_Face(face);
  return usable;
}

// The family named in UTF-8, as fontconfig and the named files take it.
std::string FamilyOf(const FontDesc& desc) {
  return desc.faceName != nullptr
             ? Utf8(DecodeShiftJis(desc.faceName, std::char_traits<char>::length(desc.faceName)))
             : std::string();
}

#ifdef GARDEN_FONTCONFIG
std::optional<FaceFile> AskFontconfig(const FontDesc& desc) {
  FcConfig* config = Library().Fontconfig();
  if (config == nullptr) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  const std::string family = FamilyOf(desc);
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (WantsJapanese(desc))
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  if (desc.weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(desc.weight));
  if (desc.italic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FaceFile> file;
  FcChar8* path = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    file = FaceFile{reinterpret_cast<const char*>(path), index};
  }
  FcPatternDestroy(match);
  return file;
}
#else
std::optional<FaceFile> AskFontconfig(const FontDesc&) { return std::nullopt; }
#endif

std::optional<FaceFile> Find(const FontDesc& desc) {
  const FontSearch& search = Library().search;
  const bool japanese = WantsJapanese(desc);
  if (search.fontconfig) {
    std::optional<FaceFile> file = AskFontconfig(desc);
    if (file && Usable(*file, japanese)) return file;
  }
  const std::string family = FamilyOf(desc);
  for (const FontSearch::FamilyFile& named : search.families) {
    FaceFile file{named.path, 0};
    if (named.family == family && Usable(file, japanese)) return file;
  }
  FaceFile fallback{search.fallbackFile, 0};
  if (!fallback.path.empty() && Usable(fallback, japanese)) return fallback;
  return std::nullopt;
}

std::string KeyOf(const FontDesc& desc) {
  std::string key = desc.faceName != nullptr ? desc.faceName : "";
  key += '\0';
  key += std::to_string(desc.charSet) + ' ' + std::to_string(desc.weight) + ' ' +
         (desc.italic ? '1' : '0');
  return key;
}

}  // namespace

FT_Library FreeTypeLibrary() {
  FontLibrary& library = Library();
  if (!library.freeTypeTried) {
    library.freeTypeTried = true;
    if (FT_Init_FreeType(&library.freeType) != 0) library.freeType = nullptr;
  }
  return library.freeType;
}

FT_Face OpenFace(const FontDesc& desc) {
  FontLibrary& library = Library();
  const std::string key = KeyOf(desc);
  auto known = library.found.find(key);
  if (known == library.found.end()) known = library.found.emplace(key, Find(desc)).first;
  FT_Face face = known->second ? OpenFile(*known->second) : nullptr;
  if (face == nullptr && !library.lackReported) {
    library.lackReported = true;
    std::fprintf(
        stderr,
        "garden: no usable font for text (fontconfig offers no Japanese face and %s "
        "cannot be read; the package fonts-ipafont-gothic provides it): text is not drawn\n",
        library.search.fallbackFile.empty() ? "no fallback file"
                                            : library.search.fallbackFile.c_str());
  }
  return face;
}

void SetFontSearch(const FontSearch& search) {
  FontLibrary& library = Library();
  library.search = search;
  library.found.clear();
  library.lackReported = false;
}

}  // namespace platform::text
