#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

// One palette's colours, by role.
struct ThemePalette {
    QColor page;
    QColor bar;
    QColor primary;
    QColor onPrimary;
    QColor surface;
    QColor onSurface;
    QColor dark;
    QColor onDark;
    QColor tint;
    QColor hint;
    QColor barrier;
    QColor separator;
    QColor highlight;
    // Text drawn on the page, and on the button picture.
    QColor ink;
    QColor onPlate;
    // Primary-olive washes: a focused row, a row under the mouse, a control under the mouse,
    // the menu's divider. Their base is slightly off the primary colour, as it always was.
    QColor rowCurrent;
    QColor rowHover;
    QColor hoverFill;
    QColor menuDivider;
    // The reader's tool pictures.
    QColor toolIcon;
    // An unselected radio mark.
    QColor markOff;
    // The header bar's and the tool panel's shadows (their darkest end).
    QColor headerShadow;
    QColor panelShadow;
    QColor toolTip;
    QColor onToolTip;
    // Text on the light ornament pictures, whatever the page.
    QColor onOrnament;
    // The outline of the control that has the keyboard.
    QColor focusRing;
    // The tint of one-colour pictures (icons, ornaments); transparent keeps their own colour.
    QColor picture;
    // The reader: its page, the band of every other page, the ayah text, the translation, and
    // the playing row's text.
    QColor readerPage;
    QColor readerBand;
    QColor ayahText;
    QColor translationText;
    QColor playingText;

    static const ThemePalette &lightPalette();
    static const ThemePalette &darkPalette();
};

// The one source of the views' styles: colour roles from the palette in use, and the text
// styles (family, size, weight) of every role the screens draw. Views name roles, never a
// colour, family or size of their own; only the reader's text size is the user's. The
// palette follows the settings' dark flag.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY paletteChanged)

    Q_PROPERTY(QColor page READ page NOTIFY paletteChanged)
    Q_PROPERTY(QColor bar READ bar NOTIFY paletteChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY paletteChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY paletteChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor dark READ dark NOTIFY paletteChanged)
    Q_PROPERTY(QColor onDark READ onDark NOTIFY paletteChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY paletteChanged)
    Q_PROPERTY(QColor hint READ hint NOTIFY paletteChanged)
    Q_PROPERTY(QColor barrier READ barrier NOTIFY paletteChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY paletteChanged)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY paletteChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY paletteChanged)
    Q_PROPERTY(QColor onPlate READ onPlate NOTIFY paletteChanged)
    Q_PROPERTY(QColor rowCurrent READ rowCurrent NOTIFY paletteChanged)
    Q_PROPERTY(QColor rowHover READ rowHover NOTIFY paletteChanged)
    Q_PROPERTY(QColor hoverFill READ hoverFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor menuDivider READ menuDivider NOTIFY paletteChanged)
    Q_PROPERTY(QColor toolIcon READ toolIcon NOTIFY paletteChanged)
    Q_PROPERTY(QColor markOff READ markOff NOTIFY paletteChanged)
    Q_PROPERTY(QColor headerShadow READ headerShadow NOTIFY paletteChanged)
    Q_PROPERTY(QColor panelShadow READ panelShadow NOTIFY paletteChanged)
    Q_PROPERTY(QColor toolTip READ toolTip NOTIFY paletteChanged)
    Q_PROPERTY(QColor onToolTip READ onToolTip NOTIFY paletteChanged)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY paletteChanged)
    Q_PROPERTY(QColor onOrnament READ onOrnament NOTIFY paletteChanged)
    Q_PROPERTY(QColor picture READ picture NOTIFY paletteChanged)
    Q_PROPERTY(QColor readerPage READ readerPage NOTIFY paletteChanged)
    Q_PROPERTY(QColor readerBand READ readerBand NOTIFY paletteChanged)
    Q_PROPERTY(QColor ayahText READ ayahText NOTIFY paletteChanged)
    Q_PROPERTY(QColor translationText READ translationText NOTIFY paletteChanged)
    Q_PROPERTY(QColor playingText READ playingText NOTIFY paletteChanged)

    // The palettes' own reader colours, whichever palette is in use.
    Q_PROPERTY(QColor darkPage MEMBER darkPage CONSTANT)
    Q_PROPERTY(QColor darkBand MEMBER darkBand CONSTANT)
    Q_PROPERTY(QColor playingLight MEMBER playingLight CONSTANT)
    Q_PROPERTY(QColor playingDark MEMBER playingDark CONSTANT)

    Q_PROPERTY(QString defaultFamily MEMBER defaultFamily CONSTANT)
    Q_PROPERTY(QString titleFamily MEMBER titleFamily CONSTANT)

    // Text styles, by the role of the text.
    Q_PROPERTY(QFont appTitle MEMBER appTitle CONSTANT)
    Q_PROPERTY(QFont splashTitle MEMBER splashTitle CONSTANT)
    Q_PROPERTY(QFont splashSubtitle MEMBER splashSubtitle CONSTANT)
    Q_PROPERTY(QFont splashNote MEMBER splashNote CONSTANT)
    Q_PROPERTY(QFont headerButton MEMBER headerButton CONSTANT)
    Q_PROPERTY(QFont message MEMBER message CONSTANT)
    Q_PROPERTY(QFont plateButton MEMBER plateButton CONSTANT)
    Q_PROPERTY(QFont pictureButton MEMBER pictureButton CONSTANT)
    Q_PROPERTY(QFont smallButton MEMBER smallButton CONSTANT)
    Q_PROPERTY(QFont body MEMBER body CONSTANT)
    Q_PROPERTY(QFont bodyStrong MEMBER bodyStrong CONSTANT)
    Q_PROPERTY(QFont rowHeading MEMBER rowHeading CONSTANT)
    Q_PROPERTY(QFont note MEMBER note CONSTANT)
    Q_PROPERTY(QFont caption MEMBER caption CONSTANT)
    Q_PROPERTY(QFont indicator MEMBER indicator CONSTANT)
    Q_PROPERTY(QFont sourehName MEMBER sourehName CONSTANT)
    Q_PROPERTY(QFont sourehNumber MEMBER sourehNumber CONSTANT)
    Q_PROPERTY(QFont readerTitle MEMBER readerTitle CONSTANT)
    Q_PROPERTY(QFont prose MEMBER prose CONSTANT)
    // The reader's texts before its controller is set (their size is the user's after).
    Q_PROPERTY(QFont ayahFallback MEMBER ayahFallback CONSTANT)
    Q_PROPERTY(QFont translationFallback MEMBER translationFallback CONSTANT)
    // Sizes of texts whose family is the user's choice.
    Q_PROPERTY(int listAyahSize MEMBER listAyahSize CONSTANT)
    Q_PROPERTY(int listTranslationSize MEMBER listTranslationSize CONSTANT)
    Q_PROPERTY(int fontSampleSize MEMBER fontSampleSize CONSTANT)
    Q_PROPERTY(int smallBodySize MEMBER smallBodySize CONSTANT)
    Q_PROPERTY(int readingMeasure MEMBER readingMeasure CONSTANT)
    Q_PROPERTY(int defaultTextSize MEMBER defaultTextSize CONSTANT)
    Q_PROPERTY(int themeAnimationMs MEMBER themeAnimationMs CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    bool darkMode() const { return m_palette == &ThemePalette::darkPalette(); }
    // The one switch between the two palettes.
    void setDarkMode(bool dark);

    // The roles of the palette in use.
    QColor page() const { return m_palette->page; }
    QColor bar() const { return m_palette->bar; }
    QColor primary() const { return m_palette->primary; }
    QColor onPrimary() const { return m_palette->onPrimary; }
    QColor surface() const { return m_palette->surface; }
    QColor onSurface() const { return m_palette->onSurface; }
    QColor dark() const { return m_palette->dark; }
    QColor onDark() const { return m_palette->onDark; }
    QColor tint() const { return m_palette->tint; }
    QColor hint() const { return m_palette->hint; }
    QColor barrier() const { return m_palette->barrier; }
    QColor separator() const { return m_palette->separator; }
    QColor highlight() const { return m_palette->highlight; }
    QColor ink() const { return m_palette->ink; }
    QColor onPlate() const { return m_palette->onPlate; }
    QColor rowCurrent() const { return m_palette->rowCurrent; }
    QColor rowHover() const { return m_palette->rowHover; }
    QColor hoverFill() const { return m_palette->hoverFill; }
    QColor menuDivider() const { return m_palette->menuDivider; }
    QColor toolIcon() const { return m_palette->toolIcon; }
    QColor markOff() const { return m_palette->markOff; }
    QColor headerShadow() const { return m_palette->headerShadow; }
    QColor panelShadow() const { return m_palette->panelShadow; }
    QColor toolTip() const { return m_palette->toolTip; }
    QColor onToolTip() const { return m_palette->onToolTip; }
    QColor focusRing() const { return m_palette->focusRing; }
    QColor onOrnament() const { return m_palette->onOrnament; }
    QColor picture() const { return m_palette->picture; }
    QColor readerPage() const { return m_palette->readerPage; }
    QColor readerBand() const { return m_palette->readerBand; }
    QColor ayahText() const { return m_palette->ayahText; }
    QColor translationText() const { return m_palette->translationText; }
    QColor playingText() const { return m_palette->playingText; }

    QColor darkPage = ThemePalette::darkPalette().readerPage;
    QColor darkBand = ThemePalette::darkPalette().readerBand;
    QColor playingLight = ThemePalette::lightPalette().playingText;
    QColor playingDark = ThemePalette::darkPalette().playingText;

    QString defaultFamily;
    QString titleFamily;

    QFont appTitle;
    QFont splashTitle;
    QFont splashSubtitle;
    QFont splashNote;
    QFont headerButton;
    QFont message;
    QFont plateButton;
    QFont pictureButton;
    QFont smallButton;
    QFont body;
    QFont bodyStrong;
    QFont rowHeading;
    QFont note;
    QFont caption;
    QFont indicator;
    QFont sourehName;
    QFont sourehNumber;
    QFont readerTitle;
    QFont prose;
    QFont ayahFallback;
    QFont translationFallback;

    int listAyahSize = 24;
    int listTranslationSize = 20;
    int fontSampleSize = 18;
    int smallBodySize = 10;
    // The reader's longest line, in ems of its text size.
    int readingMeasure = 36;
    // The size of a text whose screen names none.
    int defaultTextSize = 14;
    int themeAnimationMs = 200;

Q_SIGNALS:
    void paletteChanged();

private:
    const ThemePalette *m_palette = &ThemePalette::lightPalette();
};
