#pragma once
// The studio's controls that the configuration box has no use for, in the
// same typed shape as win32/ui/native_controls: a drop-down list, a text
// edit, a signed number box, a list of checked rows, a colour swatch, a
// progress bar and the items list.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/ui/native_controls.h"

namespace kestrel::studio {

using win32::ControlParent;

// A drop-down list of fixed choices; `onChanged` runs when the user picks one.
class DropDownList final : public win32::ControlWindow {
public:
    DropDownList& create(const ControlParent& parent, const std::vector<std::wstring>& choices);
    // Replaces the choices; none is selected afterwards.
    void setChoices(const std::vector<std::wstring>& choices);
    std::optional<int> selectedIndex() const;
    void select(std::optional<int> index);
    std::function<void()> onChanged;

private:
    void handleCommand(int code) override;
};

// A one-line (or, with Lines::Many, several-line) text edit; `onChanged`
// runs when the user leaves it changed, `onTyping` at every change.
class TextEdit final : public win32::ControlWindow {
public:
    enum class Lines { One, Many };
    TextEdit& create(const ControlParent& parent, Lines lines = Lines::One);
    std::function<void()> onChanged;
    std::function<void()> onTyping;

private:
    void handleCommand(int code) override;
    bool edited_ = false;
};

// A number typed, or stepped with an up-down against the edit's right edge;
// a minus sign is taken where the range goes below 0. `onChanged` runs with
// each number the user types or steps to, limited to the range.
class NumberBox final : public win32::ControlWindow {
public:
    NumberBox& create(const ControlParent& edit, const ControlParent& upDown, int minimum, int maximum);
    // The typed number limited to the range; nothing when the text is not one.
    std::optional<int> value() const;
    // Shows `value`, or an empty box.
    void setValue(std::optional<int> value);
    // Places the edit and puts the up-down against it.
    void place(const Rect& bounds);
    // Enables or disables the edit and its up-down together.
    void enable(bool enabled);
    std::function<void(int)> onChanged;

private:
    class Arrows final : public win32::ControlWindow {
    public:
        using ControlWindow::create;
    };
    void handleCommand(int code) override;
    Arrows upDown_;
    int minimum_ = 0;
    int maximum_ = 0;
    bool setting_ = false;
};

// A one-column list of texts with a check box on each row. `onToggled`
// runs when the user checks or unchecks a row, by a click or the space bar.
class ToggleList final : public win32::ControlWindow {
public:
    ToggleList& create(const ControlParent& parent, const std::vector<std::wstring>& rows);
    bool checked(int row) const;
    void setChecked(int row, bool checked);
    // Widens the column to the list's width.
    void fitColumn();
    std::function<void(int row, bool checked)> onToggled;

private:
    void handleNotify(const NMHDR& header) override;
    bool setting_ = false;
};

// A small sunken rectangle filled with a colour the author chose; the
// parent paints it by answering WM_CTLCOLORSTATIC with brush().
class ColorSwatch final : public win32::ControlWindow {
public:
    ColorSwatch() = default;
    ~ColorSwatch() override;
    ColorSwatch& create(const ControlParent& parent);
    void setColor(COLORREF color);
    HBRUSH brush() const { return brush_; }

private:
    HBRUSH brush_ = nullptr;
};

class ProgressBar final : public win32::ControlWindow {
public:
    ProgressBar& create(const ControlParent& parent);
    void setProgress(size_t done, size_t total);
};

// The show's items: one row each, several may be selected. `onSelected`
// runs when the selection changes, `onDeleteKey` for the Delete key,
// `onMoveKey` for Alt+Up (-1) and Alt+Down (+1), and `onDrop` when the
// selected rows are dragged and dropped in the gap before row `gap` (the
// number of rows: after the last). A drag shows a line where the rows would
// go; Escape or losing the mouse cancels it.
class ItemsList final : public win32::ControlWindow {
public:
    struct Row {
        std::wstring file;
        std::wstring duration;
        std::wstring problem;
        int image = 0;  // in the image list given to setImages
    };
    ItemsList() = default;
    ~ItemsList() override;
    ItemsList& create(const ControlParent& parent);
    // The thumbnails the rows' images are taken from; the list does not own them.
    void setImages(HIMAGELIST images);
    void setRows(std::vector<Row> rows);
    // Changes one row in place, leaving the others and the selection as they are.
    void setRow(size_t index, Row row);
    void setImage(size_t index, int image);
    std::vector<size_t> selection() const;
    void setSelection(const std::vector<size_t>& selection);
    void fitColumns(int dpi);
    std::function<void()> onSelected;
    std::function<void()> onDeleteKey;
    std::function<void(int step)> onMoveKey;
    std::function<void(size_t gap)> onDrop;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    LRESULT handleOwn(UINT message, WPARAM wParam, LPARAM lParam);
    void handleNotify(const NMHDR& header) override;
    // The drag: the gap under a point of the list's client area, the line
    // drawn at it, and its end.
    size_t gapAt(POINT point) const;
    void drawDropLine(HDC dc) const;
    void moveDrag(POINT point);
    void endDrag(bool drop);

    std::vector<Row> rows_;
    bool filling_ = false;
    bool dragging_ = false;
    size_t dropGap_ = 0;
};

}  // namespace kestrel::studio
