pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// A centred, right-to-left text with stretches of it marked on the theme's highlight colour.
// The text is laid out once, as one run: the marks are rectangles drawn behind the letters
// they cover, so a mark that starts or ends inside a word leaves its letters joined. Never
// read as markup. An unmarked line is a plain Text alone; a TextEdit (which can say where
// each letter is), and the marks with it, is made only for a line once it is marked, and
// kept when its row is reused: most lines of a result list are never marked, and a TextEdit
// is heavy.
Item {
    id: root
    property string text
    // [start, length, start, length, ...] in the code units of `text`.
    property var marks: []
    property font font
    property color color: Theme.ink
    readonly property bool highlighted: marks.length > 0
    // The rectangles behind the marked letters, one per marked stretch of a line.
    readonly property var markRects: highlighted && edit !== null
                                     ? rectsOf(marks, edit.text, edit.font, edit.width, edit.contentWidth, edit.contentHeight) : []
    property TextEdit edit: null

    implicitHeight: highlighted ? (edit ? edit.implicitHeight : 0) : plain.implicitHeight

    // Not before the line is complete: then its width is known, and a TextEdit made while the
    // row's first bindings run would be laid out at no width first, a line a word.
    property bool complete: false
    function make() {
        if (complete && highlighted && !edit)
            edit = editComponent.createObject(root) as TextEdit
    }
    onHighlightedChanged: make()
    Component.onCompleted: {
        complete = true
        make()
    }

    // The arguments after the marks only make the binding follow the layout.
    function rectsOf(marks, text, font, width, contentWidth, contentHeight) {
        const rects = []
        for (let m = 0; m + 1 < marks.length; m += 2) {
            // The text is shown after a right-to-left mark.
            const start = marks[m] + 1
            const end = start + marks[m + 1]
            const lines = []
            for (let p = start; p < end; ++p) {
                const a = root.edit.positionToRectangle(p)
                const b = root.edit.positionToRectangle(p + 1)
                if (a.y !== b.y)
                    continue // the letter ends its line
                const line = lines.find(l => l.y === a.y)
                const left = Math.min(a.x, b.x), right = Math.max(a.x, b.x)
                if (line) {
                    line.left = Math.min(line.left, left)
                    line.right = Math.max(line.right, right)
                } else {
                    lines.push({ y: a.y, height: a.height, left: left, right: right })
                }
            }
            for (const l of lines)
                rects.push(Qt.rect(l.left, l.y, l.right - l.left, l.height))
        }
        return rects
    }

    Text {
        id: plain
        objectName: "plainText"
        width: root.width
        visible: !root.highlighted
        text: root.highlighted ? "" : "\u200F" + root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: root.font
        color: root.color
    }
    // Read only and disabled: it only lays the text out where the marks can be measured;
    // clicks go to the row beneath.
    Component {
        id: editComponent
        TextEdit {
            objectName: "markedText"
            width: root.width
            visible: root.highlighted
            enabled: false
            readOnly: true
            activeFocusOnPress: false
            selectByMouse: false
            text: root.highlighted ? "\u200F" + root.text : ""
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            font: root.font
            color: root.color

            // Below the letters: a child under z 0 is drawn before its parent.
            Repeater {
                model: root.markRects
                Rectangle {
                    required property rect modelData
                    z: -1
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    color: Theme.highlight
                }
            }
        }
    }
}
