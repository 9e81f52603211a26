/* Asks every top-level X11 window with the given title to close, as a window manager's
 * close button does (WM_DELETE_WINDOW). Prints how many windows were asked. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <string.h>

/* Walks the window tree from the default root and sends a close request to each window, at
   whatever depth, whose title equals the one argument byte for byte. closeMatching recurses and
   sends, and titleIs decides the match from the UTF-8 title, or from the older WM_NAME when there
   is none. The exit status is 0 when at least one window was asked, 1 when none was, and 2 for
   wrong arguments or no display. Nothing waits for the windows to go. */
static int titleIs(Display *display, Window window, const char *title)
{
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *value = NULL;
    int same = 0;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &value)
            == Success
        && value) {
        /* Xlib adds a zero byte after the data it returns, so strcmp can do without count. */
        same = strcmp((const char *)value, title) == 0;
        XFree(value);
        return same;
    }
    char *name = NULL;
    if (XFetchName(display, window, &name) && name) {
        same = strcmp(name, title) == 0;
        XFree(name);
    }
    return same;
}

static int closeMatching(Display *display, Window window, const char *title)
{
    int asked = 0;
    if (titleIs(display, window, title)) {
        XEvent event;
        memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        /* With NoEventMask the event goes to the client that created the window, whatever events
           it has selected. */
        XSendEvent(display, window, False, NoEventMask, &event);
        ++asked;
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    /* A failed query adds nothing to the count. */
    if (XQueryTree(display, window, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i)
            asked += closeMatching(display, children[i], title);
        if (children)
            XFree(children);
    }
    return asked;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <window title>\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const int asked = closeMatching(display, DefaultRootWindow(display), argv[1]);
    XSync(display, False);
    XCloseDisplay(display);
    printf("%d\n", asked);
    return asked > 0 ? 0 : 1;
}
