#pragma once

#include <QCoroTask>

// Runs `task` to its end with nobody awaiting it. A failure is printed on the console with
// `what`, never thrown into the event loop nor lost without a trace.
void runDetached(QCoro::Task<> task, const char *what);
