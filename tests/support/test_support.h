#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Makes the program's asset bundle (database, fonts) readable under ":/assets/...".
void registerAssets();

// A fresh temporary application-support folder for one test; restored on destruction.
class TempAppSupport {
public:
    TempAppSupport();
    ~TempAppSupport();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
