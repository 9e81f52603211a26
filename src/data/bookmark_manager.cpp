/*
 * Keeps bookmarked ayahs in a box on disk, keyed by ayah id, and stamps each with a Persian date
 * and time. BookmarkManager::init() must run first: it prepares the store, opens the box and
 * remembers it for bookmarkManager(), which creates the single manager on first use. Ayahs are
 * copied on their way in and out, so callers never share a record with the box. The coroutines
 * here await nothing and finish their work in the call itself.
 */
#include "data/bookmark_manager.h"

#include "common/exception.h"
#include "data/model/soureh_item_adapter.h"
#include "platform/app_support.h"
#include "utils/arabic_number.h"

#include <QCalendar>

#include <limits>

namespace {
// Starts with Monday, because QDate::dayOfWeek() counts Monday as 1 and the index is that number
// less one.
const char16_t *const kWeekdays[] = {u"دوشنبه", u"سه شنبه", u"چهارشنبه", u"پنج شنبه",
                                     u"جمعه",   u"شنبه",    u"یکشنبه"};
const char16_t *const kMonths[] = {u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
                                   u"مهر",     u"ابان",     u"اذر",   u"دی",  u"بهمن",  u"اسفند"};

constexpr char16_t kPersianZero = u'\u06F0';

// Pads with zeros, then shifts each digit into the Persian block, whose ten digits are consecutive
// like the ASCII ones: 5 with width 2 becomes "05" and then U+06F0 U+06F5. Width 1 adds no
// padding, as used for the year.
QString persianDigits(int n, int width)
{
    QString s = QString::number(n).rightJustified(width, QLatin1Char('0'));
    for (QChar &c : s) {
        if (c.isDigit())
            c = QChar(char16_t(kPersianZero + (c.unicode() - u'0')));
    }
    return s;
}

std::unique_ptr<BookmarkManager> &instance()
{
    static std::unique_ptr<BookmarkManager> manager;
    return manager;
}

// Held apart from the manager, so init() can open the box before any manager exists.
std::shared_ptr<box::Box> &openedBox()
{
    static std::shared_ptr<box::Box> b;
    return b;
}
} // namespace

// Expects a valid date: QDate::dayOfWeek() gives 0 for an invalid one, and the weekday table has
// no entry for that.
QString savedAyeTimeStamp(const QDateTime &local)
{
    const QDate date = local.date();
    const QCalendar::YearMonthDay jalali = QCalendar(QCalendar::System::Jalali).partsFromDate(date);
    const QTime time = local.time();
    return QString::fromUtf16(kWeekdays[date.dayOfWeek() - 1]) + u' ' + persianDigits(jalali.day, 2)
           + u' ' + QString::fromUtf16(kMonths[jalali.month - 1]) + QStringLiteral("  ")
           + persianDigits(jalali.year, 1) + QStringLiteral(" - ")
           + ArabicNumber::arabicNumber(time.hour()) + u':'
           + ArabicNumber::arabicNumber(time.minute());
}

namespace savedaye {

std::uint32_t keyOf(const SourehItem &item)
{
    // Refused rather than cast: 4294967296 would wrap to 0 and could replace or remove a different
    // ayah.
    if (item.id < 0 || item.id > std::numeric_limits<std::uint32_t>::max())
        throw box::BoxError("ayah id " + std::to_string(item.id) + " cannot be a box key");
    return std::uint32_t(item.id);
}

// Makes a new record for each ayah, so a caller can change the result without altering the box.
// Without newestFirst the order is the box's own.
QList<SourehItemPtr> copiesOf(const std::vector<box::BoxValue> &values, bool newestFirst)
{
    QList<SourehItemPtr> out;
    out.reserve(qsizetype(values.size()));
    for (const box::BoxValue &v : values) {
        if (auto item = v.record<SourehItem>())
            out.push_back(std::make_shared<SourehItem>(*item));
    }
    if (newestFirst)
        std::reverse(out.begin(), out.end());
    return out;
}

std::shared_ptr<box::Box> openBox(const QString &name)
{
    auto b = box::boxStore().openBox(name);
    // Reads hand out ayahs without further checks, so anything else stops the opening.
    for (const box::BoxValue &v : b->values()) {
        const auto *r = std::get_if<box::BoxRecord>(&v.v);
        if (!r || r->typeId != SourehItemAdapter::kTypeId) {
            // Closed before the throw, so a refused box is not left open.
            b->close();
            throw box::BoxError("box \"" + name.toStdString()
                                + "\" holds an entry that is not an ayah");
        }
    }
    return b;
}

} // namespace savedaye

BookmarkManager::BookmarkManager(std::shared_ptr<box::Box> box) : m_box(std::move(box)) { }

QCoro::Task<> BookmarkManager::init()
{
    const QString home = appsupport::ensureDirectory();
    box::BoxStore &store = box::boxStore();
    store.init(home);
    // Registered before the box is opened, so that stored ayahs can be read back as SourehItem
    // records.
    store.registerAdapter(std::make_shared<SourehItemAdapter>());
    auto b = savedaye::openBox(QStringLiteral("bookmarked_aye"));
    openedBox() = b;
    // On a repeated init() the existing manager is given the new box instead of being replaced,
    // which keeps references from bookmarkManager() valid.
    if (instance())
        instance()->m_box = std::move(b);
    co_return;
}

BookmarkManager &bookmarkManager()
{
    if (!instance()) {
        if (!openedBox())
            throw DataError("bookmarkManager is used before BookmarkManager::init()");
        instance() = std::make_unique<BookmarkManager>(openedBox());
    }
    return *instance();
}

QCoro::Task<> BookmarkManager::bookmark(SourehItemPtr item)
{
    // Written to the caller's own record, so the caller sees the new time as well; the copy stored
    // below carries the same one.
    item->time = savedAyeTimeStamp();
    // The box keeps its own copy, so later changes to the caller's record stay out of it.
    m_box->put(savedaye::keyOf(*item),
               SourehItemAdapter::toValue(std::make_shared<SourehItem>(*item)));
    co_return;
}

QCoro::Task<> BookmarkManager::unBookmark(SourehItemPtr item)
{
    m_box->remove(savedaye::keyOf(*item));
    co_return;
}

bool BookmarkManager::isBookmarked(const SourehItem &item) const
{
    // A closed box throws instead of answering false, which would look like an ayah that is not
    // bookmarked.
    if (!m_box->isOpen())
        throw box::BoxError("box \"bookmarked_aye\" is closed");
    // keyOf() refuses such ids when saving, so none can be in the box; a plain question gets false
    // where unBookmark() would throw.
    if (item.id < 0 || item.id > std::numeric_limits<std::uint32_t>::max())
        return false;
    return m_box->containsKey(std::uint32_t(item.id));
}

QList<SourehItemPtr> BookmarkManager::bookmarks() const
{
    return savedaye::copiesOf(m_box->values(), false);
}

QCoro::Task<> BookmarkManager::closeBox()
{
    // The check makes a second call do nothing.
    if (m_box && m_box->isOpen())
        m_box->close();
    co_return;
}
