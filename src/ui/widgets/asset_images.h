/*
 * Gives QML a single object, named Assets, that serves fixed picture URLs and recoloured versions
 * of them. The engine obtains it from create(), which also makes the URLs built by tinted()
 * loadable, so the object should not be set up by another route. Each plain getter returns the URL
 * of one constant in Assets::Images and takes no part in the tinting. A view passes such a URL to
 * tinted() with a colour and a mode, and uses the URL it gets back as an image source.
 */
#pragma once

#include "gen/assets.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The picture constants for the views: Assets.quran, Assets.button, ...
class AssetImages : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Assets)
    QML_SINGLETON
    Q_PROPERTY(QUrl aboutUs READ aboutUs CONSTANT)
    Q_PROPERTY(QUrl aye READ aye CONSTANT)
    Q_PROPERTY(QUrl back READ back CONSTANT)
    Q_PROPERTY(QUrl borderSign READ borderSign CONSTANT)
    Q_PROPERTY(QUrl button READ button CONSTANT)
    Q_PROPERTY(QUrl decrease READ decrease CONSTANT)
    Q_PROPERTY(QUrl download READ download CONSTANT)
    Q_PROPERTY(QUrl fullscreen READ fullscreen CONSTANT)
    Q_PROPERTY(QUrl fullscreenExit READ fullscreenExit CONSTANT)
    Q_PROPERTY(QUrl increase READ increase CONSTANT)
    Q_PROPERTY(QUrl instagramLogo READ instagramLogo CONSTANT)
    Q_PROPERTY(QUrl language READ language CONSTANT)
    Q_PROPERTY(QUrl menu READ menu CONSTANT)
    Q_PROPERTY(QUrl next READ next CONSTANT)
    Q_PROPERTY(QUrl pause READ pause CONSTANT)
    Q_PROPERTY(QUrl play READ play CONSTANT)
    Q_PROPERTY(QUrl previous READ previous CONSTANT)
    Q_PROPERTY(QUrl quran READ quran CONSTANT)
    Q_PROPERTY(QUrl search READ search CONSTANT)
    Q_PROPERTY(QUrl setting READ setting CONSTANT)
    Q_PROPERTY(QUrl siteLogo READ siteLogo CONSTANT)
    Q_PROPERTY(QUrl splashBack READ splashBack CONSTANT)
    Q_PROPERTY(QUrl stop READ stop CONSTANT)
    Q_PROPERTY(QUrl telegramLogo READ telegramLogo CONSTANT)
    Q_PROPERTY(QUrl textButton READ textButton CONSTANT)
    Q_PROPERTY(QUrl torvani READ torvani CONSTANT)
    Q_PROPERTY(QUrl web READ web CONSTANT)
    // Not default-constructible, so that QML creates it through create().
    explicit AssetImages(QObject *parent) : QObject(parent) { }

public:
    // Creating the singleton also installs the "tinted" image provider on its engine.
    static AssetImages *create(QQmlEngine *engine, QJSEngine *);

    // The picture drawn in one colour ("srcIn": its shape in the tint) or darkened by it
    // ("multiply"). Done once on the CPU when loaded, so no shader effect is needed and
    // the software renderer shows the same.
    Q_INVOKABLE QUrl tinted(const QUrl &asset, const QColor &color, const QString &mode) const;
    // In C++, Assets::Images names the set of picture constants, while in QML Assets means this
    // class. The properties are CONSTANT, so a binding reads its getter without listening for
    // changes; a getter whose URL changed at run time would leave views with the old picture. A
    // new picture needs both a getter here and a Q_PROPERTY line above, since QML sees the
    // property and not the plain method.
    QUrl aboutUs() const { return Assets::Images::aboutUs.url(); }
    QUrl aye() const { return Assets::Images::aye.url(); }
    QUrl back() const { return Assets::Images::back.url(); }
    QUrl borderSign() const { return Assets::Images::borderSign.url(); }
    QUrl button() const { return Assets::Images::button.url(); }
    QUrl decrease() const { return Assets::Images::decrease.url(); }
    QUrl download() const { return Assets::Images::download.url(); }
    QUrl fullscreen() const { return Assets::Images::fullscreen.url(); }
    QUrl fullscreenExit() const { return Assets::Images::fullscreenExit.url(); }
    QUrl increase() const { return Assets::Images::increase.url(); }
    QUrl instagramLogo() const { return Assets::Images::instagramLogo.url(); }
    QUrl language() const { return Assets::Images::language.url(); }
    QUrl menu() const { return Assets::Images::menu.url(); }
    QUrl next() const { return Assets::Images::next.url(); }
    QUrl pause() const { return Assets::Images::pause.url(); }
    QUrl play() const { return Assets::Images::play.url(); }
    QUrl previous() const { return Assets::Images::previous.url(); }
    QUrl quran() const { return Assets::Images::quran.url(); }
    QUrl search() const { return Assets::Images::search.url(); }
    QUrl setting() const { return Assets::Images::setting.url(); }
    QUrl siteLogo() const { return Assets::Images::siteLogo.url(); }
    QUrl splashBack() const { return Assets::Images::splashBack.url(); }
    QUrl stop() const { return Assets::Images::stop.url(); }
    QUrl telegramLogo() const { return Assets::Images::telegramLogo.url(); }
    QUrl textButton() const { return Assets::Images::textButton.url(); }
    QUrl torvani() const { return Assets::Images::torvani.url(); }
    QUrl web() const { return Assets::Images::web.url(); }
};
