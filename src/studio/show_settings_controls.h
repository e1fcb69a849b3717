#pragma once
// Controls of the Show settings window that neither the configuration box
// nor the main window has: a list of texts with one selected row, and a
// row that shows a chosen file with buttons to choose another or clear it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "studio/show_settings_page.h"
#include "win32/ui/native_controls.h"

namespace kestrel::studio {

// A list box; `onSelected` runs when the user moves the selection.
class ListBox final : public win32::ControlWindow {
public:
    ListBox& create(const win32::ControlParent& parent);
    void setRows(const std::vector<std::wstring>& rows);
    std::optional<size_t> selectedIndex() const;
    void select(std::optional<size_t> index);
    std::function<void()> onSelected;

private:
    void handleCommand(int code) override;
};

// "Logo: [file name] [Choose...] [Clear]". `onChoose` and `onClear` run for
// the buttons; the row only shows what it is told.
class FileRow {
public:
    // Makes the row in `designed` (its label takes the first `labelWidth`).
    void create(PageMaker& maker, const std::wstring& label, const Rect& designed, int labelWidth = 110);
    void showFile(const std::optional<std::filesystem::path>& file);
    std::function<void()> onChoose;
    std::function<void()> onClear;

private:
    win32::Label label_;
    win32::Label file_;
    win32::Button choose_;
    win32::Button clear_;
};

}  // namespace kestrel::studio
