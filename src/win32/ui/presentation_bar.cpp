#include "win32/ui/presentation_bar.h"

#include <commctrl.h>

#include <stdexcept>

#include "win32/gdi/gdi_handles.h"
#include "win32/gdi/window_class.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kBarClass[] = L"KestrelPresentationBar";
constexpr int kBaseDpi = 96;

// The bar's inside at 96 DPI: five 32-pixel buttons, the pairs split by
// 8-pixel gaps where a tool bar has its separators.
constexpr int kButtonSize = 32;
constexpr int kButtonTop = 4;
constexpr std::array<int, 5> kButtonLeft = {6, 38, 78, 110, 150};
constexpr std::array<const wchar_t*, 5> kHints = {L"Play", L"Pause", L"Back", L"Next", L"Close"};

int Scale(int pixels, int dpi) { return MulDiv(pixels, dpi, kBaseDpi); }

void RegisterBarClass(WNDPROC procedure) {
    if (!RegisterWindowClass({.name = kBarClass,
                              .procedure = procedure,
                              .cursor = LoadCursorW(nullptr, IDC_ARROW),
                              .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}))
        throw std::runtime_error("the presentation bar class cannot be registered");
}

// The glyphs, in a box of `size` pixels whose top-left corner is `origin`:
// shapes given on a 16 x 16 grid.
struct Glyph {
    HDC dc;
    POINT origin;
    int size;
    POINT at(int x, int y) const { return {origin.x + MulDiv(x, size, 16), origin.y + MulDiv(y, size, 16)}; }
    void triangle(POINT a, POINT b, POINT c) const {
        const POINT points[] = {a, b, c};
        Polygon(dc, points, 3);
    }
    void box(int left, int top, int right, int bottom) const {
        const POINT a = at(left, top), b = at(right, bottom);
        Rectangle(dc, a.x, a.y, b.x, b.y);
    }
};

void DrawGlyph(HDC dc, PresAction action, const RECT& area, COLORREF color, int dpi) {
    const int size = Scale(16, dpi);
    const Glyph g{
        dc, {area.left + (area.right - area.left - size) / 2, area.top + (area.bottom - area.top - size) / 2}, size};
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    switch (action) {
        case PresAction::Play:
            g.triangle(g.at(4, 2), g.at(13, 8), g.at(4, 14));
            break;
        case PresAction::Pause:
            g.box(4, 3, 7, 14);
            g.box(9, 3, 12, 14);
            break;
        case PresAction::Back:
            g.triangle(g.at(8, 3), g.at(1, 8), g.at(8, 13));
            g.triangle(g.at(15, 3), g.at(8, 8), g.at(15, 13));
            break;
        case PresAction::Next:
            g.triangle(g.at(1, 3), g.at(8, 8), g.at(1, 13));
            g.triangle(g.at(8, 3), g.at(15, 8), g.at(8, 13));
            break;
        case PresAction::Close: {
            HPEN thick = CreatePen(PS_SOLID, Scale(3, dpi), color);
            SelectObject(dc, thick);
            const POINT a = g.at(3, 3), b = g.at(13, 13), c = g.at(13, 3), d = g.at(3, 13);
            MoveToEx(dc, a.x, a.y, nullptr);
            LineTo(dc, b.x, b.y);
            MoveToEx(dc, c.x, c.y, nullptr);
            LineTo(dc, d.x, d.y);
            SelectObject(dc, pen);
            DeleteObject(thick);
            break;
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The buttons are mouse only: a button keeps the keyboard focus after a
// click, and Space would then press it again, bar shown or not. Their
// keyboard input is dropped here (the show's input hook has seen it in the
// message loop already), and a click hands the focus back to the show's
// window (PanelProc).
constexpr UINT_PTR kMouseOnlySubclass = 1;

bool IsKeyboardMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

LRESULT CALLBACK MouseOnlyButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (IsKeyboardMessage(message)) return 0;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, MouseOnlyButtonProc, kMouseOnlySubclass);
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

Rect ScalePresPanelRect(const Rect& logical, int dpi) {
    if (dpi == kBaseDpi) return logical;
    const int width = Scale(logical.width(), dpi);
    const int height = Scale(logical.height(), dpi);
    const int centre = (logical.left + logical.right) / 2;
    // The screen's bottom edge lies the unscaled gap below core's rectangle.
    const int screenBottom = logical.bottom + kPresPanelBottomGap;
    const int bottom = screenBottom - Scale(kPresPanelBottomGap, dpi);
    const int left = centre - width / 2;
    return {left, bottom - height, left + width, bottom};
}

void PresPanelControl::setBounds(const Rect& bounds) {
    ChildControl(window_).setBounds(ScalePresPanelRect(bounds, dpi_));
}

void PresPanelControl::setVisible(bool visible) {
    if (!visible) {
        ShowWindow(window_, SW_HIDE);
        return;
    }
    // Above the display and the media panel.
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

PresentationBarWindow::PresentationBarWindow(HWND parent, int dpi, std::function<void(PresAction)> onAction)
    : parent_(parent),
      dpi_(dpi),
      onAction_(std::move(onAction)),
      panelControl_(nullptr, dpi),
      actionControls_{ChildControl(nullptr), ChildControl(nullptr), ChildControl(nullptr), ChildControl(nullptr),
                      ChildControl(nullptr)},
      lazyControls_{LazyControl(*this, -1), LazyControl(*this, 0), LazyControl(*this, 1),
                    LazyControl(*this, 2),  LazyControl(*this, 3), LazyControl(*this, 4)} {}

void PresentationBarWindow::create() {
    if (panel_) return;
    RegisterBarClass(PanelProc);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND panel =
        CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                        Scale(kPresPanelWidth, dpi_), Scale(kPresPanelHeight, dpi_), parent_, nullptr, instance, this);
    if (!panel) throw std::runtime_error("the presentation bar cannot be created");
    std::array<HWND, 5> buttons{};
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = CreateWindowExW(0, L"BUTTON", kHints[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, panel,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), instance, nullptr);
        if (!buttons[i] || !SetWindowSubclass(buttons[i], MouseOnlyButtonProc, kMouseOnlySubclass, 0)) {
            DestroyWindow(panel);  // and the buttons made so far with it
            throw std::runtime_error("the presentation bar's buttons cannot be created");
        }
    }
    panel_ = panel;
    buttons_ = buttons;
    panelControl_ = PresPanelControl(panel_, dpi_);
    for (size_t i = 0; i < buttons_.size(); ++i) actionControls_[i] = ChildControl(buttons_[i]);
    // Play starts disabled: a presentation plays until it is paused.
    EnableWindow(buttons_[static_cast<size_t>(PresAction::Play)], FALSE);
    layout();
}

// The hints are made the first time the bar shows: their tooltip control
// needs the common controls library, which a show that never shows the bar
// need not load before its first picture.
void PresentationBarWindow::addHints() {
    if (hintsAdded_) return;
    hintsAdded_ = true;
    INITCOMMONCONTROLSEX common{sizeof(common), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, panel_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = panel_;
        tool.uId = reinterpret_cast<UINT_PTR>(buttons_[i]);
        tool.lpszText = const_cast<wchar_t*>(kHints[i]);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

PresentationBarWindow::~PresentationBarWindow() {
    if (tooltip_) DestroyWindow(tooltip_);
    if (panel_) {
        ForgetWindowObject(panel_);
        DestroyWindow(panel_);
    }
}

void PresentationBarWindow::setDpi(int dpi) {
    if (dpi <= 0 || dpi == dpi_) return;
    dpi_ = dpi;
    // Bars not made yet are made at the new DPI.
    if (!panel_) return;
    panelControl_ = PresPanelControl(panel_, dpi_);
    layout();
    InvalidateRect(panel_, nullptr, TRUE);
}

PresentationControls PresentationBarWindow::controls() {
    return {lazyControls_[0], lazyControls_[1], lazyControls_[2], lazyControls_[3], lazyControls_[4], lazyControls_[5]};
}

void PresentationBarWindow::layout() {
    for (size_t i = 0; i < buttons_.size(); ++i)
        MoveWindow(buttons_[i], Scale(kButtonLeft[i], dpi_), Scale(kButtonTop, dpi_), Scale(kButtonSize, dpi_),
                   Scale(kButtonSize, dpi_), FALSE);
}

void PresentationBarWindow::drawButton(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    if (pressed) DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
    if (pressed) OffsetRect(&area, 1, 1);
    const COLORREF color = disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(32, 32, 32);
    const auto action = static_cast<PresAction>(item.CtlID - 1);
    DrawGlyph(dc, action, area, color, dpi_);
}

LRESULT CALLBACK PresentationBarWindow::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<PresentationBarWindow>(window, message, lParam);
    switch (message) {
        case WM_PAINT: {
            WindowPaint paint(window);
            RECT client{};
            GetClientRect(window, &client);
            DrawEdge(paint.dc(), &client, BDR_RAISEDINNER, BF_RECT);
            return 0;
        }
        case WM_DRAWITEM:
            if (self) {
                self->drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            // A disabled action never runs, however its button was clicked.
            if (self && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= 1 && LOWORD(wParam) <= 5 &&
                IsWindowEnabled(reinterpret_cast<HWND>(lParam))) {
                // The keyboard stays with the show's window, not the button.
                if (GetFocus() == reinterpret_cast<HWND>(lParam)) SetFocus(self->parent_);
                // A copy: the action may close the show and free this bar.
                auto onAction = self->onAction_;
                if (onAction) onAction(static_cast<PresAction>(LOWORD(wParam) - 1));
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGED:
            if (self && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) self->addHints();
            break;
    }
    return DefaultWindowMessage(window, message, wParam, lParam);
}

}  // namespace kestrel::win32
