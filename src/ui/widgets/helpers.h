#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The shared helpers as the views see them: snack bars, links, digits, font keys.
class Helpers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject *snackBars READ snackBars CONSTANT)
    Q_PROPERTY(QString webSite READ webSite CONSTANT)
    Q_PROPERTY(QString channel READ channel CONSTANT)
    Q_PROPERTY(QString profile READ profile CONSTANT)
    Q_PROPERTY(QString phone1 READ phone1 CONSTANT)
    Q_PROPERTY(QString phone2 READ phone2 CONSTANT)
    // The numbers that are set, in order.
    Q_PROPERTY(QStringList phones READ phones CONSTANT)
public:
    explicit Helpers(QObject *parent = nullptr);

    QObject *snackBars() const;
    QString webSite() const;
    QString channel() const;
    QString profile() const;
    QString phone1() const;
    QString phone2() const;
    QStringList phones() const;

    Q_INVOKABLE void showSnackBar(const QString &message);
    // A failure ends the click's handling: one console line, nothing on screen.
    Q_INVOKABLE bool openWebUrl(const QString &address);
    Q_INVOKABLE QString arabicNumber(double n) const;
    // Unknown keys raise a script error with the resolution's message.
    Q_INVOKABLE QString getArabicFontFamily(const QString &key);
    Q_INVOKABLE QString getPersianFontFamily(const QString &key);
};
