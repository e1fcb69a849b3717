"""Reads the X screen through Xlib, fast enough to sample it every few
milliseconds: the mean colour of a small block, and the top-level windows
(without a window manager Wine's windows are the root window's children).
Imported by the start-up measurements and scenarios (PYTHONPATH=tests/e2e/tools).
"""
import ctypes
import ctypes.util

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2
IS_VIEWABLE = 2


def rgb(hex_colour):
    """(r, g, b) of a colour written RRGGBB."""
    value = int(hex_colour.lstrip("#"), 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255)


def close_to(colour, want, tolerance):
    """Every channel of `colour` is within `tolerance` of `want`'s."""
    return all(abs(c - w) <= tolerance for c, w in zip(colour, want))


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class ScreenSampler:
    def __init__(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
        x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        # A window that goes between the query and the look at it is an
        # error the default handler would end the program for.
        self._error_handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x11.XSetErrorHandler(self._error_handler)
        self._x11 = x11
        self._display = x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display")
        self._root = x11.XDefaultRootWindow(self._display)
        self.width = x11.XDisplayWidth(self._display, 0)
        self.height = x11.XDisplayHeight(self._display, 0)

    def mean(self, x, y, size=4):
        """The mean (r, g, b) of the size × size block whose top left is (x, y); None when unreadable."""
        x11 = self._x11
        image = x11.XGetImage(self._display, self._root, x, y, size, size, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        sums = [0, 0, 0]
        for row in range(size):
            for column in range(size):
                pixel = x11.XGetPixel(image, column, row)
                sums[0] += (pixel >> 16) & 255
                sums[1] += (pixel >> 8) & 255
                sums[2] += pixel & 255
        x11.XDestroyImage(image)
        count = size * size
        return tuple(round(s / count) for s in sums)

    def centre_mean(self, size=4):
        return self.mean(self.width // 2 - size // 2, self.height // 2 - size // 2, size)

    def top_level_windows(self):
        """The viewable top-level windows, bottom first: (name, x, y, width, height)."""
        x11 = self._x11
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not x11.XQueryTree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = []
        for i in range(count.value):
            window = children[i]
            attributes = _WindowAttributes()
            if not x11.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state != IS_VIEWABLE:
                continue
            name = ctypes.c_void_p()
            title = ""
            if x11.XFetchName(self._display, window, ctypes.byref(name)) and name.value:
                title = ctypes.string_at(name.value).decode("latin-1")
                x11.XFree(name)
            windows.append((title, attributes.x, attributes.y, attributes.width, attributes.height))
        if children:
            x11.XFree(children)
        return windows
