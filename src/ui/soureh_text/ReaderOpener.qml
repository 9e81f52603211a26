import QtQuick
import Noravel

// How a screen opens the reader above itself on its navigator, and how each reader it opened
// is replaced by the next one (previous or next surah, a juz, a page), so that back always
// returns to the opener. A request while a reader is still sliding in is ignored: a double
// click opens one reader. Any other move (the opener's own screen sliding in) is finished by
// the push, so an Enter pressed while the list arrives is not lost.
QtObject {
    id: opener
    // The navigator (a StackView) the opener's screen is on.
    property var view
    property Component page: Component { SourehTextScreen {} }

    function open(soureh: sourehRef, ayeNumber: int): Item {
        if (!view || (view.busy && view.currentItem as SourehTextScreen))
            return null
        ReaderPrefetch.soureh(soureh)
        return watch(view.push(page, { soureh: soureh, initialAyeNumber: ayeNumber }))
    }

    // Untyped on purpose: the closure below must capture `reader` as a script value.
    function watch(reader) {
        if (reader)
            reader.replaceRequested.connect((soureh, ayeNumber) => {
                if (!opener.view)
                    return
                ReaderPrefetch.soureh(soureh)
                opener.watch(opener.view.replace(reader, opener.page,
                                                 { soureh: soureh, initialAyeNumber: ayeNumber }))
            })
        return reader
    }
}
