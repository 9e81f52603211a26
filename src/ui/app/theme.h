#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The application root's fixed look: colours and the text styles screens copy.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor page MEMBER page CONSTANT)
    Q_PROPERTY(QColor bar MEMBER bar CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint CONSTANT)
    Q_PROPERTY(QColor hint MEMBER hint CONSTANT)
    Q_PROPERTY(QColor barrier MEMBER barrier CONSTANT)
    Q_PROPERTY(QString defaultFamily MEMBER defaultFamily CONSTANT)
    Q_PROPERTY(QString titleFamily MEMBER titleFamily CONSTANT)
    Q_PROPERTY(QString nabiFamily MEMBER nabiFamily CONSTANT)
    Q_PROPERTY(QString quranTahaFamily MEMBER quranTahaFamily CONSTANT)
    Q_PROPERTY(QString vazirFamily MEMBER vazirFamily CONSTANT)
    Q_PROPERTY(QString iranSansMobileFamily MEMBER iranSansMobileFamily CONSTANT)
    Q_PROPERTY(QColor darkPage MEMBER darkPage CONSTANT)
    Q_PROPERTY(QColor darkBand MEMBER darkBand CONSTANT)
    Q_PROPERTY(QColor playingLight MEMBER playingLight CONSTANT)
    Q_PROPERTY(QColor playingDark MEMBER playingDark CONSTANT)
    Q_PROPERTY(QColor separator MEMBER separator CONSTANT)
    Q_PROPERTY(QColor highlight MEMBER highlight CONSTANT)
    Q_PROPERTY(int smallBodySize MEMBER smallBodySize CONSTANT)
    Q_PROPERTY(int themeAnimationMs MEMBER themeAnimationMs CONSTANT)
public:
    using QObject::QObject;

    QColor page{0xF2, 0xEC, 0xE0};
    QColor bar{0xF3, 0xE2, 0xDD};
    QColor primary{0x50, 0x58, 0x2C};
    QColor onPrimary{Qt::white};
    QColor secondary{0x03, 0xDA, 0xC6};
    QColor onSecondary{Qt::black};
    QColor error{0xB0, 0x00, 0x20};
    QColor onError{Qt::white};
    QColor surface{Qt::white};
    QColor onSurface{Qt::black};
    QColor background{Qt::white};
    QColor onBackground{Qt::black};
    QColor dark{0x4C, 0x4E, 0x30};
    QColor tint{0x86, 0x88, 0x56};
    QColor hint{0, 0, 0, 0x42};
    QColor barrier{0, 0, 0, 0x8A};
    QString defaultFamily{QStringLiteral("IranSans")};
    QString titleFamily{QStringLiteral("MrtPoster")};
    // The other families the screens name for their texts.
    QString nabiFamily{QStringLiteral("Nabi")};
    QString quranTahaFamily{QStringLiteral("QuranTaha")};
    QString vazirFamily{QStringLiteral("Vazir")};
    QString iranSansMobileFamily{QStringLiteral("IranSansMobile")};
    // The reader: dark page, the second band of alternating pages (light band is `bar`),
    // the playing row's text in light and dark mode, thin separators.
    QColor darkPage{0x1E, 0x1E, 0x1E};
    QColor darkBand{0x28, 0x28, 0x28};
    QColor playingLight{0x21, 0x96, 0xF3};
    QColor playingDark{0x8B, 0xC3, 0x4A};
    QColor separator{0x50, 0x58, 0x2C, 0x80};
    // A found text's background in search results.
    QColor highlight{0x4B, 0x68, 0x16, 0x55};
    int smallBodySize = 10;
    int themeAnimationMs = 200;
};
