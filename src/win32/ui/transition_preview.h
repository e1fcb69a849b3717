#pragma once
// The effects page's preview control: a 119 × 95 picture that plays the
// effect selected in the list, bringing in the two sample pictures by turns.
// The control's own picture stays the second sample, drawn at set-up; the
// transitions paint straight onto its surface, as the show's do, through the
// engine on its worker thread. The timer and the request rule are the
// core's TransitionPreview.

#include <windows.h>

#include <functional>
#include <optional>
#include <random>

#include "show/config_box.h"
#include "trans/engine.h"
#include "win32/platform/win_main_thread_invoker.h"
#include "win32/platform/window_clock.h"
#include "win32/platform/window_transition_target.h"

namespace kestrel::win32 {

class WindowTimer;

class EffectPreview : public PreviewWindow {
public:
    // Creates the control (hidden until shown with its page) as a child of
    // `parent`; `selected` answers the list's selected entry. Construct on
    // the thread that runs the box. Throws std::runtime_error when the window
    // cannot be created.
    EffectPreview(HWND parent, int controlId, std::function<std::optional<int>()> selected);
    // The same bringing in the caller's two pictures, kPreviewWidth by
    // kPreviewHeight each, instead of the samples.
    EffectPreview(HWND parent, int controlId, std::function<std::optional<int>()> selected, Bitmap32 first,
                  Bitmap32 second);
    // Stops a running preview without its last paint and waits for its worker.
    ~EffectPreview() override;
    EffectPreview(const EffectPreview&) = delete;
    EffectPreview& operator=(const EffectPreview&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The set-up when the box opens: the control shows the second sample and
    // the timer starts.
    void start();
    // The list was clicked or its selection moved.
    void requestPreview() { logic_->requestPreview(); }
    // Whether a preview is playing now.
    bool running() const { return engine_.running; }
    const TransitionPreview& logic() const { return *logic_; }

    std::optional<int> selectedEffectIndex() const override { return selected_(); }
    void startPreview(const Bitmap32& picture, int effectNo) override;

private:
    class PreviewRandom : public RandomSource {
    public:
        int next(int n) override;

    private:
        std::mt19937 engine_{std::random_device{}()};
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    std::function<std::optional<int>()> selected_;
    Bitmap32 first_;
    Bitmap32 second_;
    Bitmap32 shown_;  // what a repaint shows
    HWND hwnd_ = nullptr;
    // The engine's worker paints through the invoker and must end before it.
    WinMainThreadInvoker invoker_;
    WindowClock clock_;
    PreviewRandom random_;
    std::unique_ptr<WindowTransitionTarget> target_;
    TransitionEngine engine_{invoker_, clock_, random_};
    std::unique_ptr<WindowTimer> timer_;
    std::unique_ptr<TransitionPreview> logic_;
};

}  // namespace kestrel::win32
