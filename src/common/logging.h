#pragma once

#include <QLoggingCategory>

// One category per subsystem, so that a user can turn on the messages of one of them, for
// example QT_LOGGING_RULES="noravel.audio.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // noravel.app: start-up and the application root
Q_DECLARE_LOGGING_CATEGORY(lcDb)       // noravel.db: the Quran database
Q_DECLARE_LOGGING_CATEGORY(lcStore)    // noravel.store: the box and preference files
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // noravel.settings: the settings record
Q_DECLARE_LOGGING_CATEGORY(lcAudio)    // noravel.audio: audio sources, files and downloads
Q_DECLARE_LOGGING_CATEGORY(lcPlayback) // noravel.playback: the player and its sequencing
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // noravel.ui: screens and their logic objects
