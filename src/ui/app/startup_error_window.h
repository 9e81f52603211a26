#pragma once

#include "common/startup_failure.h"
#include "ui/app/theme.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

// The small window that says what made start-up fail; closing it ends the program (the
// engine's quit signal). Its texts use the theme's default family, registered by then unless
// the asset bundle itself is what failed. Built from this text rather than the module so that
// it shows even when the module's files are what failed.
inline constexpr char startupErrorWindowQml[] = R"(
import QtQuick
import QtQuick.Window

Window {
    id: window
    required property string family
    required property string what
    required property string path
    required property string reason
    required property bool anotherCopy
    title: "Noravel — خطا"
    width: 460
    height: Math.max(180, content.implicitHeight + 48)
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    visible: true
    color: "#F2ECE0"

    component Line: Text {
        width: parent.width
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: "#4C4E30"
        font.family: window.family
        font.pixelSize: 15
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12

        Line {
            objectName: "what"
            text: "برنامه نتوانست آغاز شود. " + window.what
        }
        Line {
            objectName: "path"
            visible: window.path !== ""
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WrapAnywhere
            color: "#50582C"
            font.pixelSize: 13
            text: "\u2066" + window.path + "\u2069"
        }
        Line {
            objectName: "reason"
            visible: text !== ""
            text: window.reason + (window.anotherCopy
                ? " اگر نسخهٔ دیگری از برنامه باز است، آن را ببندید و دوباره امتحان کنید." : "")
        }
        Item { width: 1; height: 8 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 110; height: 36; radius: 8
            color: closeArea.pressed ? "#868856" : "#50582C"
            Text {
                objectName: "close"
                anchors.centerIn: parent
                color: "white"
                font.family: window.family
                font.pixelSize: 15
                text: "بستن"
            }
            MouseArea { id: closeArea; anchors.fill: parent; onClicked: Qt.quit() }
        }
    }
}
)";

// Null when the window cannot be built.
inline std::unique_ptr<QObject> createStartupErrorWindow(QQmlEngine &engine,
                                                         const StartupFailure &failure)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray(startupErrorWindowQml), QUrl());
    return std::unique_ptr<QObject>(component.createWithInitialProperties({
        {QStringLiteral("family"), Theme().defaultFamily},
        {QStringLiteral("what"), failure.what},
        {QStringLiteral("path"), QDir::toNativeSeparators(failure.path)},
        {QStringLiteral("reason"), failure.reason},
        {QStringLiteral("anotherCopy"), failure.anotherCopy},
    }));
}
