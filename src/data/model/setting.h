#pragma once

#include <QString>

#include <memory>

// The user's settings. A record equals only itself (it is shared by pointer), and its
// fields may be edited in place by the settings screen before it is saved.
struct SettingInfo {
    QString qari;        // reciter key
    QString arabicFont;  // "nabi", "quranTaha", "vazir" or "iransans"
    QString persianFont; // "nabi", "vazir" or "iransans"
    double fontSize = 18.0;
    bool darkMode = false;
    qint64 playingSoundMode =
        1;                     // 1 Arabic, 2 Persian, 3 Arabic then Persian, 4 Persian then Arabic
    qint64 ayahRepeat = 1;     // how many times each ayah plays; 0 without end
    double pauseAfterAyah = 0; // seconds of silence after each ayah; -1 as long as the ayah
    bool playOn = false;       // at a surah's end, playback goes on into the next
};
using SettingInfoPtr = std::shared_ptr<SettingInfo>;

// The value of each setting when the preference store has none.
namespace settingdefaults {
// The first reciter of the archive table (audio::defaultReciterKey()).
inline const QString qari = QStringLiteral("alafasy");
inline const QString arabicFont = QStringLiteral("nabi");
inline const QString persianFont = QStringLiteral("iransans");
inline constexpr double fontSize = 18.0;
inline constexpr bool darkMode = false;
inline constexpr qint64 playingSoundMode = 1;
inline constexpr qint64 ayahRepeat = 1;
inline constexpr double pauseAfterAyah = 0;
inline constexpr bool playOn = false;
} // namespace settingdefaults

// What the reader can draw and play: a stored value outside is read as the nearest that works
// (a hand-edited file), without rewriting the file. The reader's buttons step once past 8 and
// 48 (to 7 and 49) and save that, so those two stay readable as saved.
namespace settinglimits {
inline constexpr double minFontSize = 7;
inline constexpr double maxFontSize = 49;
inline constexpr qint64 minPlayingSoundMode = 1;
inline constexpr qint64 maxPlayingSoundMode = 4;
inline constexpr qint64 maxAyahRepeat = 10;
inline constexpr double maxPauseAfterAyah = 60;
inline constexpr double pauseAsLongAsAyah = -1;
} // namespace settinglimits
