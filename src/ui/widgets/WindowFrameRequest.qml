import QtQuick
import Noravel

// A screen's window frame, asked for once the window frame layer reports the window ready
// to be shown: start() calls apply() then, or at once when it is ready already.
QtObject {
    id: request
    signal apply()
    property bool done: false

    function start() {
        if (WindowFrame.ready)
            fire()
        else
            waiting.enabled = true
    }
    function fire() {
        if (done)
            return
        done = true
        waiting.enabled = false
        request.apply()
    }

    property Connections waiting: Connections {
        target: WindowFrame
        enabled: false
        function onReadyChanged() {
            if (WindowFrame.ready)
                request.fire()
        }
    }
}
