#pragma once
// Kestrel Studio's main window: the File menu, the items list with its
// buttons, the selected items' options, the show's name and time, and the
// build with its progress bar. Every change goes through the project
// (authoring/studio_project.h); the window only shows it and asks the user.

#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "studio/item_pane.h"
#include "studio/preview_pane.h"
#include "studio/show_player.h"
#include "studio/studio_controls.h"
#include "studio/thumbnail_worker.h"
#include "studio/wic_picture_inspector.h"
#include "studio_project.h"
#include "win32/gdi/gdi_handles.h"

namespace kestrel::studio {

class StudioWindow {
public:
    StudioWindow();
    ~StudioWindow();
    StudioWindow(const StudioWindow&) = delete;
    StudioWindow& operator=(const StudioWindow&) = delete;

    // Makes and shows the window; `project` is opened when given. Throws
    // std::runtime_error when the window cannot be made.
    void create(const std::optional<std::filesystem::path>& project, int show);
    HWND hwnd() const { return window_; }
    // The keyboard shortcuts of the menu (Ctrl+N, Ctrl+O, Ctrl+S).
    HACCEL accelerators() const { return accelerators_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void layout();
    void applyDpi(int dpi);
    void buildMenu();

    // File menu.
    void newProject();
    void openProject(std::optional<std::filesystem::path> path);
    bool save();
    bool saveAs();
    // Saves the project as `path`; a failure is reported and false.
    bool saveTo(const std::filesystem::path& path);
    // Asks whether to save unsaved changes; false when the user cancels.
    bool mayDiscard();
    void remember(const std::filesystem::path& path);

    // Items.
    void addFiles(const std::vector<std::filesystem::path>& files);
    void addFolder(const std::filesystem::path& folder);
    void dropFiles(HDROP drop);
    void moveUp();
    void moveDown();
    void removeSelected();
    // The last change to the show undone (Ctrl+Z), or the typing in a text box.
    void undo();
    void editSelected(const std::function<void(ItemRecord&)>& edit);

    // The Show settings window; what OK gives is one change of the project.
    void openShowSettings();

    // Build.
    // kestrel.scr beside the studio; nothing, and a message, when it is missing.
    std::optional<std::filesystem::path> findRuntime();
    void startBuild();
    void finishBuild(std::unique_ptr<std::vector<std::string>> errors);
    // After a build: the built screen saver run, installed, shown in Explorer.
    void testBuilt();
    void installBuilt();
    void openBuiltFolder();
    // Plays the show from the first selected item (F5); the player's news.
    void playFromHere();
    void playEnded(LPARAM ended);
    // The thumbnails wait while a build runs or a show plays.
    void pauseThumbnailsWhileBusy();
    // Whether settings stored on this computer for the show's name override
    // the project's when it plays here.
    bool storedSettingsApply();

    // Showing the project.
    void refreshItems(const std::vector<size_t>& selection);
    // Shows the items' rows again after an edit of theirs.
    void updateRows(const std::vector<size_t>& rows);
    ItemsList::Row rowOf(size_t index);

    // Thumbnails: the image of a file, asking the worker for it the first
    // time; the worker's results put in the list.
    void createThumbnails();
    int thumbnailOf(const std::filesystem::path& path);
    void takeThumbnails();
    void forgetProjectThumbnails();
    void showSelection();
    // The preview of the first selected item; `caption` is a caption being
    // typed, not yet the item's.
    void updatePreview(const std::optional<std::string>& caption = std::nullopt);
    void showProject();
    void updateTitle();
    void report(const std::wstring& text, UINT icon);

    HWND window_ = nullptr;
    HMENU fileMenu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    int dpi_ = 96;
    std::unique_ptr<win32::GdiObject<HFONT>> font_;  // the controls' font at dpi_

    authoring::StudioProject project_;
    std::vector<std::filesystem::path> recent_;
    std::optional<std::filesystem::path> startProject_;  // to open when the window runs
    std::vector<std::string> itemProblems_;              // by item, from the last build
    bool showingSelection_ = false;

    win32::Button addFilesButton_, addFolderButton_, upButton_, downButton_, removeButton_, buildButton_;
    win32::Button testButton_, installButton_, openFolderButton_, showSettingsButton_, playButton_;
    std::optional<std::filesystem::path> built_;  // the last screen saver built
    std::filesystem::path buildTarget_;
    ItemsList items_;
    ItemPane itemPane_;  // the selected items' options
    win32::GroupBox showGroup_;
    win32::Label nameLabel_, secondsLabel_, status_;
    win32::SpinEdit seconds_;
    TextEdit name_;
    ProgressBar progress_;
    PreviewPane preview_;
    win32::Label previewNote_;
    PreviewComposer previewComposer_;

    // The image list's first image is the empty cell of a file not read yet.
    HIMAGELIST thumbnailImages_ = nullptr;
    PixelSize thumbnailCell_;
    // The open project's files: the images shown for them, the files asked for.
    std::map<std::filesystem::path, int> projectImages_;
    std::set<std::filesystem::path> thumbnailsAsked_;
    std::unique_ptr<ThumbnailWorker> thumbnails_;

    WicPictureInspector pictures_;
    std::thread builder_;
    std::atomic<bool> building_ = false;
    std::unique_ptr<ShowPlayer> player_;
};

}  // namespace kestrel::studio
