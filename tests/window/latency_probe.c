// Input-to-screen latency of a window, measured from outside as the X server sees it: an input
// made with XTest, then the time until the window's content is next drawn (its first XDamage
// report), both on CLOCK_MONOTONIC. Prints the samples' median, 99th percentile and maximum in
// milliseconds:  ACTION n=COUNT p50=MS p99=MS max=MS
// For a burst it also tells, from the refresh times the X server's Present extension reports for
// the window, the time from the last move to the first refresh after the last drawing (the one
// that shows it) and how many bursts were on the first refresh after their last move:
//   ... refresh_p50=MS refresh_p99=MS on_next=K
//
// Usage: latency_probe WINDOW_ID ACTION COUNT [SETTLE_MS [FIRST_SPOT]]
//   move   the pointer moves by a few pixels
//   f3     f3 pressed (held 60 ms)
//   burst  ten moves 1 ms apart; the time from the last one to the last drawing after it
//   stamp  the right button pressed (held 80 ms); SETTLE_MS after the release before the next
//          sample, longer than the window's brush delay, so that each press comes to an idle loop;
//          each stamp on a spot of its own (from FIRST_SPOT on), where it changes the picture
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <errno.h>
#include <math.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

enum { kMaxSamples = 1000 };
static const double kQuietMs = 40;        // no drawing for this long: the window is idle
static const double kQuietLimitMs = 600;  // a window that never goes quiet is measured anyway
static const double kTimeoutMs = 1000;    // a sample without any drawing
static const int kBurstMoves = 10;
static const double kGoldenRatio = 0.6180339887;
static const double kSpreadMs = 1000.0 / 60;
enum { kRefreshes = 256 };  // the latest refresh times kept: four seconds at 60 Hz

static Display* dpy;
static Window win;
static int damageEvent;
static int originX, originY;  // the window's top-left on the root window
// A connection of its own for the Present extension, and the refreshes it told of (in ms).
static xcb_connection_t* xc;
static double refreshes[kRefreshes];
static unsigned refreshCount;

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// Asks the server to tell of the window's next refresh.
static void askRefresh(void) {
  xcb_present_notify_msc(xc, (xcb_window_t)win, 0, 0, 1, 0);
  xcb_flush(xc);
}

// Keeps the refresh times told since the last call, asking for the next after each.
static void takeRefreshes(void) {
  xcb_generic_event_t* e;
  while (xc != NULL && (e = xcb_poll_for_event(xc)) != NULL) {
    const xcb_present_complete_notify_event_t* n = (const void*)e;
    if ((e->response_type & 0x7F) == XCB_GE_GENERIC &&
        n->event_type == XCB_PRESENT_COMPLETE_NOTIFY) {
      refreshes[refreshCount++ % kRefreshes] = (double)n->ust / 1e3;
      askRefresh();
    }
    free(e);
  }
}

// The first refresh told of at or after `ms`, or -1.
static double refreshAfter(double ms) {
  double first = -1;
  const unsigned kept = refreshCount < kRefreshes ? refreshCount : kRefreshes;
  for (unsigned i = 0; i < kept; ++i) {
    if (refreshes[i] >= ms && (first < 0 || refreshes[i] < first)) first = refreshes[i];
  }
  return first;
}

// Waits until `untilMs` for a damage report; its time, or -1 at the deadline.
static double nextDamage(double untilMs) {
  for (;;) {
    takeRefreshes();
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == damageEvent + XDamageNotify) return nowMs();
    }
    const double left = untilMs - nowMs();
    if (left <= 0) return -1;
    struct pollfd p[2] = {{ConnectionNumber(dpy), POLLIN, 0},
                          {xc != NULL ? xcb_get_file_descriptor(xc) : -1, POLLIN, 0}};
    if (poll(p, 2, (int)(left + 1)) < 0 && errno != EINTR) return -1;
  }
}

// Waits until the window has drawn nothing for kQuietMs; the time of its last drawing, or -1.
static double quiet(void) {
  double last = -1;
  const double limit = nowMs() + kQuietLimitMs;
  for (;;) {
    const double t = nextDamage(nowMs() + kQuietMs);
    if (t < 0 || t > limit) return last;
    last = t;
  }
}

static void sleepMs(double ms) {
  const double end = nowMs() + ms;
  while (nowMs() < end) nextDamage(end);  // keeps the event queue drained
}

static void moveTo(int x, int y) {
  XTestFakeMotionEvent(dpy, -1, originX + x, originY + y, CurrentTime);
  XFlush(dpy);
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr,
            "usage: latency_probe WINDOW_ID move|f3|burst|stamp COUNT [SETTLE_MS [FIRST_SPOT]]\n");
    return 2;
  }
  win = (Window)strtoul(argv[1], NULL, 0);
  const char* action = argv[2];
  const int count = atoi(argv[3]);
  const double settleMs = argc > 4 ? atof(argv[4]) : 0;
  const int firstSpot = argc > 5 ? atoi(argv[5]) : 0;
  if (count < 1 || count > kMaxSamples) return 2;
  dpy = XOpenDisplay(NULL);
  if (dpy == NULL) {
    fprintf(stderr, "latency_probe: no X display\n");
    return 2;
  }
  int damageError, major, minor, eventBase, errorBase;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
      !XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor)) {
    fprintf(stderr, "latency_probe: the X server has no DAMAGE or XTEST\n");
    return 2;
  }
  Window child;
  XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &originX, &originY, &child);
  XDamageCreate(dpy, win, XDamageReportRawRectangles);
  const KeyCode f3 = XKeysymToKeycode(dpy, XK_F3);

  if (strcmp(action, "burst") == 0) {
    xc = xcb_connect(NULL, NULL);
    const xcb_query_extension_reply_t* present =
        xcb_connection_has_error(xc) == 0 ? xcb_get_extension_data(xc, &xcb_present_id) : NULL;
    if (present == NULL || !present->present) {
      fprintf(stderr, "latency_probe: the X server has no Present\n");
      return 2;
    }
    xcb_present_select_input(xc, xcb_generate_id(xc), (xcb_window_t)win,
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    askRefresh();
  }

  double samples[kMaxSamples], toRefresh[kMaxSamples];
  int n = 0, onNext = 0;
  moveTo(300, 200);
  quiet();
  for (int i = 0; i < count; ++i) {
    const int dx = i % 2 == 0 ? 8 : 0;  // the first move leaves (300, 200)
    double sent = 0, drawn = -1;
    if (strcmp(action, "move") == 0) {
      sent = nowMs();
      moveTo(300 + dx, 200 + dx / 2);
      drawn = nextDamage(sent + kTimeoutMs);
      quiet();
    } else if (strcmp(action, "f3") == 0) {
      sent = nowMs();
      XTestFakeKeyEvent(dpy, f3, True, CurrentTime);
      XFlush(dpy);
      drawn = nextDamage(sent + kTimeoutMs);
      sleepMs(60);
      XTestFakeKeyEvent(dpy, f3, False, CurrentTime);
      XFlush(dpy);
      quiet();
    } else if (strcmp(action, "burst") == 0) {
      // Each burst a little later after the last drawing, spread evenly over a 60 Hz period, so
      // that the bursts do not all come at one moment of the window's refreshes.
      sleepMs(fmod(i * kGoldenRatio, 1.0) * kSpreadMs);
      for (int k = 1; k <= kBurstMoves; ++k) {
        if (k > 1) sleepMs(1);
        sent = nowMs();
        moveTo(200 + 3 * k + dx * 10, 150 + 2 * k);
      }
      drawn = quiet();
      const double shownAt = drawn < 0 ? -1 : refreshAfter(drawn);
      toRefresh[n] = shownAt < 0 ? kTimeoutMs : shownAt - sent;
      onNext += shownAt >= 0 && shownAt == refreshAfter(sent);
    } else if (strcmp(action, "stamp") == 0) {
      // Spots 20 pixels apart, 28 to a row: a stamp covers 8 x 8 pixels of none before it.
      const int spot = firstSpot + i;
      moveTo(40 + (spot % 28) * 20, 40 + (spot / 28 % 16) * 20);
      quiet();
      sent = nowMs();
      XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
      XFlush(dpy);
      drawn = nextDamage(sent + kTimeoutMs);
      sleepMs(80);
      XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
      XFlush(dpy);
      sleepMs(settleMs);
      quiet();
    } else {
      fprintf(stderr, "latency_probe: unknown action %s\n", action);
      return 2;
    }
    samples[n++] = drawn < 0 ? kTimeoutMs : drawn - sent;
  }
  qsort(samples, (size_t)n, sizeof samples[0], compare);
  const int p99 = (int)((n - 1) * 0.99 + 0.5);
  printf("%s n=%d p50=%.2f p99=%.2f max=%.2f", action, n, samples[(n - 1) / 2], samples[p99],
         samples[n - 1]);
  if (xc != NULL) {
    qsort(toRefresh, (size_t)n, sizeof toRefresh[0], compare);
    printf(" refresh_p50=%.2f refresh_p99=%.2f on_next=%d", toRefresh[(n - 1) / 2], toRefresh[p99],
           onNext);
    xcb_disconnect(xc);
  }
  printf("\n");
  XCloseDisplay(dpy);
  return 0;
}
