#pragma once

#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <vector>

// What logic objects need of Quran data. Failures propagate unchanged as exceptions.
class IQuranRepository {
public:
    virtual ~IQuranRepository() = default;

    virtual QCoro::Task<std::vector<SourehPtr>> getSourehList() = 0;
    virtual QCoro::Task<SourehPtr> getSourehById(std::int64_t id) = 0;
    virtual QCoro::Task<std::vector<SourehItemPtr>> getSourehItems(SourehPtr soureh) = 0;
    virtual QCoro::Task<std::vector<SourehItemPtr>> getAyeAll() = 0;
    virtual QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz) = 0;
    virtual QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page) = 0;
};
