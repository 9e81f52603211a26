/*
 * Carries out the row actions on one ayah and reports the outcome in a snack bar. Copying finishes
 * within the call, while the two bookmark actions start the same coroutine, changeBookmark(), and
 * return at once. An item reference that is not valid is turned away before it is dereferenced.
 */
#include "ui/widgets/aye_actions.h"

#include "common/detached.h"
#include "common/helper_methods.h"
#include "data/bookmark_manager.h"
#include "data/saved_aye_notices.h"
#include "utils/aye_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {

// For exceptions that do not derive from std::exception and so carry no message.
const QString failed = QStringLiteral("خطایی رخ داده است");

// The parameters are taken by value because the coroutine outlives the call that started it. The
// QPointer turns null if the AyeActions object is destroyed during the wait.
QCoro::Task<> changeBookmark(SourehItemPtr item, bool add, QPointer<AyeActions> actions)
{
    try {
        if (add)
            co_await bookmarkManager().bookmark(std::move(item));
        else
            co_await bookmarkManager().unBookmark(std::move(item));
    } catch (const std::exception &e) {
        using savedaye::Write;
        // Leaving here skips both the success message and the signal.
        showSnackBar(savedaye::reportWriteFailure(add ? Write::Bookmark : Write::UnBookmark, e));
        co_return;
    } catch (...) {
        showSnackBar(failed);
        co_return;
    }
    showSnackBar(add ? QStringLiteral("آیه باموفقیت نشان شد")
                     : QStringLiteral("آیه باموفقیت از نشان شدها حذف شد"));
    // The write has succeeded even if the object is gone; then only the signal is dropped.
    if (actions)
        Q_EMIT actions->bookmarksChanged();
}

} // namespace

bool AyeActions::copy(const SourehItemRef &item, CopyFormat format)
{
    if (!item.valid())
        return false;
    // The cast goes by number, so both CopyFormat enums must keep the same values.
    const QString text = ayetext::clipboardText(*item.ptr(), ayetext::CopyFormat(format));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (clipboard->text() != text)
        return false;
    switch (format) {
    case Ayah:
        showSnackBar(QStringLiteral("متن آیه باموفقیت کپی شد"));
        break;
    case Translation:
        showSnackBar(QStringLiteral("متن ترجمه باموفقیت کپی شد"));
        break;
    case AyahAndTranslation:
        showSnackBar(QStringLiteral("متن آیه و ترجمه باموفقیت کپی شد"));
        break;
    }
    return true;
}

// A failing store reads as "not bookmarked", so no exception reaches QML.
bool AyeActions::isBookmarked(const SourehItemRef &item) const
{
    try {
        return item.valid() && bookmarkManager().isBookmarked(*item.ptr());
    } catch (...) {
        return false;
    }
}

void AyeActions::bookmark(const SourehItemRef &item)
{
    if (item.valid())
        runDetached(changeBookmark(item.ptr(), true, this), "bookmarking");
}

void AyeActions::unBookmark(const SourehItemRef &item)
{
    if (item.valid())
        runDetached(changeBookmark(item.ptr(), false, this), "removing a bookmark");
}
