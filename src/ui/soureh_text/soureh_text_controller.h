#pragma once

#include "ui/common/screen_controller.h"
#include "ui/models/aye_list_model.h"
#include "ui/models/record_refs.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"
#include "ui/soureh_text/playback/playback_player.h"
#include "ui/soureh_text/playback/reader_playback.h"

class IQuranRepository;

// The reader screen's side in C++. Declared by the screen with the surah and the ayah number
// to open at.
//
// Shows the logic object's content states as `status` (a previous/next surah, juz or page
// change shows neither list nor error while the screen is replaced), keeps the current ayah
// (the rule: of the rows that became fully visible since the last report, the topmost; a row
// taller than the list counts once it fills it; after a jump, the row jumped to), the text size
// (stepped and saved at each click, redrawn whenever the settings are published), the download-all
// guard and the download progress, and reacts to one-off states with signals and snack bars.
// Playback (ReaderPlayback) follows the settings' playback mode and listening options and answers
// to the logic object's audio states; a play on opens the next surah as the next-surah control
// does. Leaving the screen (leave(), or destruction) adds the current ayah to the recents, once,
// and releases the playback.
class SourehTextController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SourehRef soureh READ soureh WRITE setSoureh NOTIFY sourehChanged)
    Q_PROPERTY(int initialAyeNumber READ initialAyeNumber WRITE setInitialAyeNumber NOTIFY
                   initialAyeNumberChanged)
    Q_PROPERTY(QString title READ title NOTIFY sourehChanged)
    // A previous/next surah, juz or page was found: the screen is about to be replaced.
    Q_PROPERTY(bool replacing READ replacing NOTIFY statusChanged)
    Q_PROPERTY(AyeListModel *model READ model CONSTANT)
    // The row the list opens at.
    Q_PROPERTY(int initialRow READ initialRow NOTIFY statusChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentChanged)
    Q_PROPERTY(int currentJuz READ currentJuz NOTIFY currentChanged)
    Q_PROPERTY(int currentVerse READ currentVerse NOTIFY currentChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    // 0..100 while a download of known size runs; -1: no bar.
    Q_PROPERTY(int downloadPercent READ downloadPercent NOTIFY downloadPercentChanged)
    Q_PROPERTY(bool downloadAllRunning READ downloadAllRunning NOTIFY downloadAllRunningChanged)
    // Playback is switched on (shared by every reader); the speed control's text.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedTextChanged)
    // For a player bar. The ayah whose file was asked for last and its surah (0 and "" for
    // none), whether that file is the translation read aloud, playback switched off on it
    // (paused: play resumes that ayah), the file being fetched for playback
    // (downloadPercent has its percentage when its size is known), the speed and the
    // playback mode (1..4).
    Q_PROPERTY(int playingSurah READ playingSurah NOTIFY playingAyeChanged)
    Q_PROPERTY(QString playingSurahName READ playingSurahName NOTIFY playingAyeChanged)
    Q_PROPERTY(int playingAyeNumber READ playingAyeNumber NOTIFY playingAyeChanged)
    Q_PROPERTY(bool playingTranslation READ playingTranslation NOTIFY playingLanguageChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool fetchingAudio READ fetchingAudio NOTIFY fetchingAudioChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedTextChanged)
    Q_PROPERTY(int playingSoundMode READ playingSoundMode NOTIFY playingSoundModeChanged)
    // Listening options, kept in the settings: how many times each ayah plays (1..10; 0
    // without end), the silence after each ayah in seconds (0 none; -1 as long as the ayah
    // just played) and whether playback goes on into the next surah at a surah's end (114
    // ends it). A repetition is the mode's files of the ayah: mode 3 twice is A1 T1 A1 T1.
    Q_PROPERTY(int ayahRepeat READ ayahRepeat NOTIFY ayahRepeatChanged)
    Q_PROPERTY(double pauseAfterAyah READ pauseAfterAyah NOTIFY pauseAfterAyahChanged)
    Q_PROPERTY(bool playOn READ playOn NOTIFY playOnChanged)
    // The range of this surah that playback repeats, for this run only: first and last ayah
    // number (0 and 0: none) and how many times the whole range plays (0 without end).
    Q_PROPERTY(int rangeStart READ rangeStart NOTIFY rangeChanged)
    Q_PROPERTY(int rangeEnd READ rangeEnd NOTIFY rangeChanged)
    Q_PROPERTY(int rangeRepeat READ rangeRepeat NOTIFY rangeChanged)
    // The sleep timer, for this run only: the minutes chosen (0: off) and the whole seconds
    // left. Once they are up, playback stops at the end of the ayah in play.
    Q_PROPERTY(int sleepMinutes READ sleepMinutes NOTIFY sleepChanged)
    Q_PROPERTY(int sleepRemaining READ sleepRemaining NOTIFY sleepRemainingChanged)
    // Why playback repeats or waits: the repetition of the playing ayah and the pass through
    // the range (each from 1), and the pause after an ayah.
    Q_PROPERTY(int repetition READ repetition NOTIFY playbackProgressChanged)
    Q_PROPERTY(int rangePass READ rangePass NOTIFY playbackProgressChanged)
    Q_PROPERTY(bool pausing READ pausing NOTIFY playbackProgressChanged)

public:
    static constexpr double maxFontSize = 48; // a click above this does nothing
    static constexpr double minFontSize = 8;  // a click below this does nothing
    static constexpr double resetFontSize = 20;
    static constexpr int jumpScrollMs = 500;
    static inline const QString downloadAllBusy = QStringLiteral("لطفا تا اتمام دانلود صبر کنید");

    explicit SourehTextController(QObject *parent = nullptr);
    // Tests pass their own repository and player.
    SourehTextController(IQuranRepository &repository, PlaybackPlayerFactory playerFactory,
                         QObject *parent = nullptr);
    ~SourehTextController() override;

    SourehRef soureh() const { return m_soureh; }
    void setSoureh(const SourehRef &soureh);
    int initialAyeNumber() const { return m_initialAyeNumber; }
    void setInitialAyeNumber(int number);
    QString title() const;
    bool replacing() const { return m_replacing; }
    AyeListModel *model() { return &m_model; }
    int initialRow() const;
    int currentIndex() const { return m_currentIndex; }
    int currentPage() const;
    int currentJuz() const;
    int currentVerse() const;
    SourehItemPtr currentAye() const { return m_currentAye; }
    double fontSize() const { return m_fontSize; }
    bool darkMode() const { return m_darkMode; }
    int downloadPercent() const { return m_downloadPercent; }
    bool downloadAllRunning() const { return m_downloadAllRunning; }
    bool hasLeft() const { return m_left; }
    bool playing() const;
    QString speedText() const { return m_playback.speedText(); }
    ReaderPlayback &playback() { return m_playback; }
    int playingSurah() const;
    QString playingSurahName() const;
    int playingAyeNumber() const;
    bool playingTranslation() const { return m_playback.isTranslation(); }
    bool paused() const;
    bool fetchingAudio() const { return m_fetchingAudio; }
    double speed() const { return m_playback.speed(); }
    int playingSoundMode() const { return int(m_playback.mode()); }
    int ayahRepeat() const { return m_playback.ayahRepeat(); }
    double pauseAfterAyah() const { return m_playback.pauseAfterAyah(); }
    bool playOn() const { return m_playback.playOn(); }
    int rangeStart() const { return int(m_playback.range().first); }
    int rangeEnd() const { return int(m_playback.range().last); }
    int rangeRepeat() const;
    int sleepMinutes() const { return m_playback.sleepMinutes(); }
    int sleepRemaining() const { return m_playback.sleepRemainingSeconds(); }
    int repetition() const { return m_playback.repetition(); }
    int rangePass() const { return m_playback.rangePass(); }
    bool pausing() const { return m_playback.pausing(); }

    // The last row's buttons.
    Q_INVOKABLE void previousSoureh();
    Q_INVOKABLE void nextSoureh();
    // Dialog results. An ayah scrolls to its row; a juz always loads where it begins; a page
    // inside the surah's pages scrolls to its first ayah, another loads where it begins.
    Q_INVOKABLE void chooseAye(int ayeNumber);
    Q_INVOKABLE void chooseJuz(int juz);
    Q_INVOKABLE void choosePage(int page);

    // The rows now fully visible, [first, last], or -1, -1 for none. The view reports after
    // every scroll (`scrolled`) and after layout changes, which only record the range: rows
    // that come into view because their neighbours were laid out do not become current.
    Q_INVOKABLE void reportFullyVisible(int first, int last, bool scrolled = true);
    // A jump (opening at an ayah, the ayah dialog, a page in the surah) ended with `row` at
    // the top and [first, last] fully visible: `row` is current (the topmost of the rows that
    // came into view at once), and later reports count from this range.
    Q_INVOKABLE void settleAt(int row, int first, int last);

    Q_INVOKABLE void increaseFontSize();
    Q_INVOKABLE void decreaseFontSize();
    Q_INVOKABLE void resetFontSizeToDefault();

    // The download-all control: false (with the snack bar) while a download-all runs, true
    // when the language dialog may open.
    Q_INVOKABLE bool requestDownloadAll();
    // The language dialog's choice: 1 Arabic recitation, 2 Persian translation.
    Q_INVOKABLE void startDownloadAll(int language);

    // The playback-mode dialog's save; the snack bar says whether the file was written.
    Q_INVOKABLE void savePlayingSoundMode(int mode);
    // The same dialog with the listening options: applied at once, saved with the mode,
    // one snack bar for the whole.
    Q_INVOKABLE void savePlaybackChoices(int mode, int ayahRepeat, double pauseAfterAyah,
                                         bool playOn);
    // One listening option (a player bar): applied at once and saved; the snack bar speaks
    // only when the file could not be written. Counts above 10 count as 10, negative ones as
    // once; pauses above 60 s as 60 s, negative ones other than -1 as none.
    Q_INVOKABLE void setAyahRepeat(int times);
    Q_INVOKABLE void setPauseAfterAyah(double seconds);
    Q_INVOKABLE void setPlayOn(bool on);
    // The range of this surah (ayah numbers, taken into the surah; repeat as an ayah's) and
    // none.
    Q_INVOKABLE void setRange(int firstAyah, int lastAyah, int repeat);
    Q_INVOKABLE void clearRange();
    // 15, 30 or 60 minutes from now (any positive count is taken); 0 switches it off.
    Q_INVOKABLE void setSleepMinutes(int minutes);

    // Playback: press and hold on a row plays from it; the play and stop control (also
    // Space); the speed control's click and press and hold.
    Q_INVOKABLE void longPress(int row);
    Q_INVOKABLE void playStopClicked();
    Q_INVOKABLE void speedClicked();
    Q_INVOKABLE void speedLongPressed();
    // The player bar's previous and next ayah (from its first file of the mode) and stop
    // (which forgets the playing ayah).
    Q_INVOKABLE void previousAye();
    Q_INVOKABLE void nextAye();
    Q_INVOKABLE void stopPlayback();

    // The screen is removed from display: adds the current ayah to the recents (once),
    // releases the playback and closes the logic object.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void sourehChanged();
    void initialAyeNumberChanged();
    void currentChanged();
    void fontSizeChanged();
    void darkModeChanged();
    void downloadPercentChanged();
    void downloadAllRunningChanged();
    void playingChanged();
    void speedTextChanged();
    void playingAyeChanged();
    void playingLanguageChanged();
    void pausedChanged();
    void fetchingAudioChanged();
    void playingSoundModeChanged();
    void ayahRepeatChanged();
    void pauseAfterAyahChanged();
    void playOnChanged();
    void rangeChanged();
    void sleepChanged();
    void sleepRemainingChanged();
    void playbackProgressChanged();
    // Playback moved to this row: scroll it to the top over durationMs unless the user has
    // scrolled away from the playing row.
    void followPlayback(int row, int durationMs);
    // Replace this screen by a reader of `soureh` opened at `ayeNumber` (0: at the top).
    void replaceRequested(SourehRef soureh, int ayeNumber);
    // Scroll the list so that `row` is at the top, over durationMs.
    void scrollRequested(int row, int durationMs);
    // The list was replaced: open it at initialRow.
    void listReady();

protected:
    // The surah's ayahs.
    void load() override;

private:
    void onState(const SourehTextState &state);
    void readSettings();
    // statusChanged follows every content state: replacing and initialRow are notified with it.
    void showStatus(ScreenStatus::Status status, const QString &message = {},
                    bool replacing = false);
    void replaceBy(const SourehPtr &soureh, std::int64_t ayeNumber);
    void setCurrentIndex(int index);
    void stepFontSize(double size);
    void setDownloadPercent(int percent);
    void setDownloadAllRunning(bool running);
    void setFetchingAudio(bool fetching);
    SourehItemPtr currentOrFirst() const;
    void saveListening();

    IQuranRepository &m_repository;
    OwnedBloc<SourehTextBloc> m_bloc;
    SourehRef m_soureh;
    int m_initialAyeNumber = 0;
    AyeListModel m_model;
    bool m_replacing = false;
    bool m_left = false;
    int m_currentIndex = 0;
    SourehItemPtr m_currentAye;
    int m_visibleFirst = -1;
    int m_visibleLast = -1;
    double m_fontSize = 18;
    bool m_darkMode = false;
    int m_downloadPercent = -1;
    bool m_downloadAllRunning = false;
    bool m_fetchingAudio = false;
    ReaderPlayback m_playback;
};
