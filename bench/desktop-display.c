// Makes a bare virtual X display report what a desktop does, so that an app
// paces its frames as it would there: the screen's mode gets real timings
// (a refresh rate of about 60 Hz instead of none) and the root window a work
// area, which toolkits read before they look at the modes at all. It also
// puts the pointer where a person left it: at X, Y when given, else in the
// bottom right corner, off a window centred on the screen.
// Usage: desktop-display [--pointer-only] [X Y] (on $DISPLAY); with
// --pointer-only the display is left bare and only the pointer moves.
// Exits non-zero when the display refuses the mode.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
    {
        fprintf(stderr, "desktop-display: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int pointerOnly = argc > 1 && strcmp(argv[1], "--pointer-only") == 0;
    const int at = pointerOnly ? 2 : 1;
    const int x = argc == at + 2 ? atoi(argv[at]) : width - 1;
    const int y = argc == at + 2 ? atoi(argv[at + 1]) : height - 1;
    XWarpPointer(display, None, root, 0, 0, 0, 0, x, y);
    if (pointerOnly)
    {
        XCloseDisplay(display);
        return 0;
    }

    XRRScreenResources* screen = XRRGetScreenResources(display, root);
    if (screen == NULL || screen->noutput < 1 || screen->ncrtc < 1)
    {
        fprintf(stderr, "desktop-display: the display has no output to set\n");
        return 1;
    }
    // Blanking as a monitor's timings have it, with the pixel clock that
    // gives 60 frames a second.
    char name[64];
    snprintf(name, sizeof name, "%dx%d_60", width, height);
    XRRModeInfo mode;
    memset(&mode, 0, sizeof mode);
    mode.name = name;
    mode.nameLength = (unsigned int)strlen(name);
    mode.width = (unsigned int)width;
    mode.height = (unsigned int)height;
    mode.hSyncStart = mode.width + 48;
    mode.hSyncEnd = mode.width + 80;
    mode.hTotal = mode.width + 160;
    mode.vSyncStart = mode.height + 3;
    mode.vSyncEnd = mode.height + 9;
    mode.vTotal = mode.height + 31;
    mode.dotClock = (unsigned long)mode.hTotal * mode.vTotal * 60;
    const RRMode id = XRRCreateMode(display, root, &mode);
    XRRAddOutputMode(display, screen->outputs[0], id);
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, screen, screen->crtcs[0]);
    const Status set = XRRSetCrtcConfig(display, screen, screen->crtcs[0], CurrentTime, crtc->x,
                                        crtc->y, id, crtc->rotation, crtc->outputs, crtc->noutput);
    XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(screen);

    const long area[4] = {0, 0, width, height};
    XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)area, 4);
    XSync(display, False);
    XCloseDisplay(display);
    if (set != RRSetConfigSuccess)
    {
        fprintf(stderr, "desktop-display: the display refused the mode\n");
        return 1;
    }
    return 0;
}
