/*
 * Gives each bundled picture a compile-time constant, so code refers to a name instead of
 * repeating a path string. Each constant holds one relative path, from which the resource path and
 * the URL are built on demand by adding a prefix.
 */
#pragma once

#include <QString>
#include <QUrl>

// One constant per picture of the asset bundle. The files are rendered from the drawings
// in assets/images/src at build time; the paths are the bundle's, not the source tree's.
class AssetGenImage {
public:
    // Keeps the pointer without copying the text, so the argument must live as long as the object;
    // string literals do, for the whole run.
    constexpr explicit AssetGenImage(const char *path) : m_path(path) { }
    constexpr const char *path() const { return m_path; }
    // Resource path (":/assets/images/...") and its URL form for image views.
    QString resourcePath() const { return QStringLiteral(":/") + QLatin1String(m_path); }
    // For example, "assets/images/back.png" becomes "qrc:/assets/images/back.png". The path is
    // read as Latin-1, one character per byte, so it should stay plain ASCII.
    QUrl url() const { return QUrl(QStringLiteral("qrc:/") + QLatin1String(m_path)); }

private:
    const char *m_path;
};

// AssetGenImage has to be complete before this point, since the constants are constructed here.
struct Assets {
    struct Images {
        static constexpr AssetGenImage aboutUs{"assets/images/about_us.png"};
        static constexpr AssetGenImage aye{"assets/images/aye.png"};
        static constexpr AssetGenImage back{"assets/images/back.png"};
        static constexpr AssetGenImage borderSign{"assets/images/border_sign.png"};
        static constexpr AssetGenImage button{"assets/images/button.png"};
        static constexpr AssetGenImage decrease{"assets/images/decrease.png"};
        static constexpr AssetGenImage download{"assets/images/download.png"};
        static constexpr AssetGenImage fullscreen{"assets/images/fullscreen.png"};
        static constexpr AssetGenImage fullscreenExit{"assets/images/fullscreen_exit.png"};
        static constexpr AssetGenImage increase{"assets/images/increase.png"};
        static constexpr AssetGenImage instagramLogo{"assets/images/instagram_logo.png"};
        static constexpr AssetGenImage language{"assets/images/language.png"};
        static constexpr AssetGenImage menu{"assets/images/menu.png"};
        static constexpr AssetGenImage next{"assets/images/next.png"};
        static constexpr AssetGenImage pause{"assets/images/pause.png"};
        static constexpr AssetGenImage play{"assets/images/play.png"};
        static constexpr AssetGenImage previous{"assets/images/previous.png"};
        static constexpr AssetGenImage quran{"assets/images/quran.png"};
        static constexpr AssetGenImage search{"assets/images/search.png"};
        static constexpr AssetGenImage setting{"assets/images/setting.png"};
        static constexpr AssetGenImage siteLogo{"assets/images/site_logo.png"};
        // The one picture with a .jpg ending; the extension is part of the path and must match the
        // bundled file.
        static constexpr AssetGenImage splashBack{"assets/images/splash_back.jpg"};
        static constexpr AssetGenImage stop{"assets/images/stop.png"};
        static constexpr AssetGenImage telegramLogo{"assets/images/telegram_logo.png"};
        static constexpr AssetGenImage textButton{"assets/images/text_button.png"};
        static constexpr AssetGenImage torvani{"assets/images/torvani.png"};
        static constexpr AssetGenImage web{"assets/images/web.png"};
    };
    // An empty object that allows the spelling Assets::images.back besides Assets::Images::back;
    // both name the same static constant.
    static constexpr Images images{};
};
