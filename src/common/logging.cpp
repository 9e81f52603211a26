#include "common/logging.h"

Q_LOGGING_CATEGORY(lcApp, "noravel.app")
Q_LOGGING_CATEGORY(lcDb, "noravel.db")
Q_LOGGING_CATEGORY(lcStore, "noravel.store")
Q_LOGGING_CATEGORY(lcSettings, "noravel.settings")
Q_LOGGING_CATEGORY(lcAudio, "noravel.audio")
Q_LOGGING_CATEGORY(lcPlayback, "noravel.playback")
Q_LOGGING_CATEGORY(lcUi, "noravel.ui")
