#pragma once

#include "data/download_ahead.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <cstdint>

// The download ahead as the views see it: the choices of its dialog (a juz or the whole
// Quran; the recitation, the translation or both) with the space they need and the space
// there is, and the job's progress and outcome in Persian. One for the whole program, so the
// surah list shows a job started from the dialog wherever the user went meanwhile, and its
// outcome reaches the snack bar whichever screen is open.
class DownloadAheadController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 1..30; the juz chosen when wholeQuran is off.
    Q_PROPERTY(int juz READ juz WRITE setJuz NOTIFY choiceChanged)
    Q_PROPERTY(bool wholeQuran READ wholeQuran WRITE setWholeQuran NOTIFY choiceChanged)
    // "جزء ۳۰": the juz as the dialog names it.
    Q_PROPERTY(QString juzText READ juzText NOTIFY choiceChanged)
    // 1 the recitation, 2 the translation read aloud, 3 both.
    Q_PROPERTY(int audioChoice READ audioChoice WRITE setAudioChoice NOTIFY choiceChanged)
    // The chosen reciter's Persian name, as of the last refreshEstimate().
    Q_PROPERTY(QString reciterName READ reciterName NOTIFY choiceChanged)

    Q_PROPERTY(bool estimating READ estimating NOTIFY estimateChanged)
    // The estimate of the current choices is in: neededText, freeText, presentText.
    Q_PROPERTY(bool estimateReady READ estimateReady NOTIFY estimateChanged)
    Q_PROPERTY(QString neededText READ neededText NOTIFY estimateChanged)
    Q_PROPERTY(QString freeText READ freeText NOTIFY estimateChanged)
    Q_PROPERTY(QString presentText READ presentText NOTIFY estimateChanged)
    // Why the choices cannot start (no room, no source); empty when they can.
    Q_PROPERTY(QString estimateProblem READ estimateProblem NOTIFY estimateChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY estimateChanged)

    Q_PROPERTY(bool running READ running NOTIFY statusChanged)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY statusChanged)
    Q_PROPERTY(int filesDone READ filesDone NOTIFY statusChanged)
    Q_PROPERTY(int filesTotal READ filesTotal NOTIFY statusChanged)
    Q_PROPERTY(int filesFailed READ filesFailed NOTIFY statusChanged)
    // 0..1, by files.
    Q_PROPERTY(double progress READ progress NOTIFY statusChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY statusChanged)
    // The outcome of the last job, kept until dismissed or another job starts.
    Q_PROPERTY(QString resultText READ resultText NOTIFY statusChanged)
    // A job of an earlier run that did not end complete, until it is started again or
    // dismissed: what the surah list offers to resume.
    Q_PROPERTY(QString unfinishedText READ unfinishedText NOTIFY statusChanged)

public:
    static inline const QString noSourceMessage =
        QStringLiteral("منبع صوتی برای پخش تنظیم نشده است");
    static inline const QString listFailedMessage =
        QStringLiteral("دانلود آغاز نشد: فهرست آیات خوانده نشد");
    static inline const QString storageMessage =
        QStringLiteral("فایل صوتی ذخیره نشد: دیسک پر است یا پوشه برنامه قابل نوشتن نیست");

    explicit DownloadAheadController(audio::DownloadAhead &job, QObject *parent = nullptr);
    static DownloadAheadController *create(QQmlEngine *, QJSEngine *);

    int juz() const { return m_juz; }
    void setJuz(int juz);
    QString juzText() const { return scopeName({m_juz, true, false}); }
    bool wholeQuran() const { return m_wholeQuran; }
    void setWholeQuran(bool whole);
    int audioChoice() const { return m_audio; }
    void setAudioChoice(int choice);
    QString reciterName() const { return m_reciterName; }

    bool estimating() const { return m_estimating; }
    bool estimateReady() const { return m_estimate.has_value(); }
    QString neededText() const;
    QString freeText() const;
    QString presentText() const;
    QString estimateProblem() const;
    bool canStart() const;

    bool running() const { return m_job.busy(); }
    bool cancelling() const { return m_job.status().cancelling; }
    int filesDone() const { return m_job.status().done; }
    int filesTotal() const { return m_job.status().total; }
    int filesFailed() const { return m_job.status().failed; }
    double progress() const;
    QString progressText() const;
    QString resultText() const { return m_resultText; }
    QString unfinishedText() const;

    audio::AheadRequest request() const;
    // "جزء ۳۰" or "کل قرآن".
    static QString scopeName(const audio::AheadRequest &request);
    // The outcome of a finished job in Persian: what was fetched and what failed.
    static QString resultMessage(const audio::DownloadAhead::Status &status);
    static QString noRoomMessage(qint64 needed, qint64 free);

    // Reads the reciter again and estimates the current choices (the dialog opens).
    Q_INVOKABLE void refreshEstimate();
    // Starts the current choices; false when they cannot start now.
    Q_INVOKABLE bool start();
    Q_INVOKABLE void cancel();
    // Hides the outcome; an unfinished job is no longer offered, in this run or the next.
    Q_INVOKABLE void dismissResult();

Q_SIGNALS:
    void choiceChanged();
    void estimateChanged();
    void statusChanged();

private:
    void choose();
    QCoro::Task<> estimateChoices(std::uint64_t generation);
    void onFinished();

    audio::DownloadAhead &m_job;
    int m_juz = 30;
    bool m_wholeQuran = false;
    int m_audio = 1;
    QString m_reciterName;
    bool m_estimating = false;
    std::optional<audio::AheadPlan> m_estimate; // the missing files' list is not kept
    bool m_noSource = false;
    bool m_estimateFailed = false;
    std::uint64_t m_generation = 0;
    QString m_resultText;
    std::optional<audio::AheadRequest> m_unfinished;
};
