#pragma once
// The title scene's texts as they read, in UTF-8; the game holds them in Shift-JIS. Written
// out here, not taken from the game, so that a test of them sees a change.
namespace support {

inline constexpr const char* TITLE_TEXT = "ポロネミカ";
inline constexpr const char* INSTRUCTION_LINES[] = {
    "操作方法：",
    "右の３種類の種から好きな色を選んで",
    "土の上をクリックしてください。",
    "種と同じ色の花が咲きます。",
    "花は周りの花の色と混ざり合います。 ",  // with one ASCII space at the end
    "水をかけると早く成長しますが、",
    "色が白くなっていきます。",
    "スペースキーまたは左クリックではじまります。",
};

}  // namespace support
