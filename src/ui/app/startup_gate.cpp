/*
 * One process-wide gate serves C++ and QML alike, and openChanged fires only when the flag flips,
 * so repeated calls stay silent.
 */
#include "startup_gate.h"

StartupGate &StartupGate::instance()
{
    static StartupGate gate;
    return gate;
}

StartupGate *StartupGate::create(QQmlEngine *, QJSEngine *)
{
    StartupGate *gate = &instance();
    QJSEngine::setObjectOwnership(gate, QJSEngine::CppOwnership);
    return gate;
}

void StartupGate::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}
