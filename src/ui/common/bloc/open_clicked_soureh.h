#pragma once

#include "common/exception.h"
#include "data/model/soureh.h"
#include "data/model/soureh_item.h"
#include "data/repository/i_quran_repository.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>

// One-off states of every list that opens the reader at an ayah (search results, bookmarks,
// recents). The surah is read again at every click and records compare by identity, so each
// click yields a new state.
struct OpenClickedSoureh {
    SourehPtr soureh;
    std::int64_t ayeNumber = 0;
    bool operator==(const OpenClickedSoureh &) const = default;
};
struct ErrorInOpeningSoureh {
    AppExceptionPtr exception;
    bool operator==(const ErrorInOpeningSoureh &) const = default;
};

inline const QString openClickedSourehError = QStringLiteral("خطا در نمایش آیه!");

// A row was clicked: reads the ayah's surah and emits where to open the reader, or the
// failure. No loading state comes first.
template <class Emit>
QCoro::Task<> openClickedSoureh(IQuranRepository &repository, SourehItemPtr item, Emit emit)
{
    try {
        if (!item)
            throw DataError("no ayah was clicked");
        SourehPtr soureh = co_await repository.getSourehById(item->chapter);
        emit(OpenClickedSoureh{std::move(soureh), item->verse});
    } catch (...) {
        emit(ErrorInOpeningSoureh{makeAppException(openClickedSourehError)});
    }
}
