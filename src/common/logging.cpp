#include "common/logging.h"

// Debug messages stay off unless a rule turns them on for their subsystem.
Q_LOGGING_CATEGORY(lcApp, "noravel.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "noravel.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "noravel.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "noravel.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudio, "noravel.audio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayback, "noravel.playback", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "noravel.ui", QtInfoMsg)
