# Helpers for Kestrel Studio's scenarios and measurements; sourced after
# lib.sh.

# The studio's windows are looked for among its own process's.
exe=(--exe kestrel-studio.exe)

# copy_studio : copies kestrel-studio.exe of the build KESTREL_SCR belongs to
# into $SCENARIO_DIR/app with kestrel.scr beside it, where the studio looks
# for its runtime, and prints the copy's path. Skips the scenario when the
# studio is not built.
copy_studio() {
    local built app="$SCENARIO_DIR/app"
    built="$(dirname "$KESTREL_SCR")/../studio/kestrel-studio.exe"
    [[ -f $built ]] || skip "kestrel-studio.exe is not built"
    mkdir -p "$app"
    cp "$built" "$KESTREL_SCR" "$app/" || fail "cannot copy the studio into $app"
    echo "$app/kestrel-studio.exe"
}

# start_studio OUTVAR [PROJECT] : starts the studio (copy_studio) on the
# manifest PROJECT, a path of this machine, or on a new project, and waits
# for its window; stores the PID in OUTVAR as start_program does.
start_studio() {
    local -n studioPid=$1
    local program title="Untitled - Kestrel Studio"
    program=$(copy_studio) || exit $?
    if (($# > 1)); then
        title="$(basename "$2") - Kestrel Studio"
        start_program studioPid "$program" "$(winepath -w "$2")"
    else
        start_program studioPid "$program"
    fi
    wait_window "$title" "${exe[@]}" || fail "no studio window"
}

# build_in_studio TITLE SCR : presses Build in the studio's window TITLE and
# names SCR, a path of this machine, in the save dialog. The build runs on
# after the Save press this returns at.
build_in_studio() {
    press_button "$1" "&Build..." "${exe[@]}" || fail "no Build button"
    wait_window "Build screen saver" "${exe[@]}" || fail "no save dialog for the screen saver"
    wintext settext "Build screen saver" Edit "$(winepath -w "$2")" "${exe[@]}" ||
        fail "no file name box in the save dialog"
    press_button "Build screen saver" "&Save" "${exe[@]}" || fail "no Save button in the dialog"
}

# wait_save_dialog_closed : returns when the save dialog's window has gone,
# which is when the studio's build starts. The window is looked for among
# the X windows, without starting a Wine process.
wait_save_dialog_closed() {
    while xwininfo -root -tree | grep -q '"Build screen saver"'; do sleep 0.05; done
}

# five_hundred_photographs DIR SETTINGS : the show the measurements open:
# ten 3000x2000 plasma JPEGs copied under 500 names in DIR (each name is read
# for itself) and DIR/show.toml of them, a show named "Five Hundred" with the
# [settings] lines SETTINGS. KESTREL_STUDIO_PHOTOS may name a folder of
# base0.jpg..base9.jpg made before, which saves a minute of ImageMagick.
five_hundred_photographs() {
    local dir=$1 settings=$2 seed i name
    mkdir -p "$dir"
    echo "making 500 photographs in $dir"
    if [[ -n ${KESTREL_STUDIO_PHOTOS:-} ]]; then
        cp "$KESTREL_STUDIO_PHOTOS"/base?.jpg "$dir/" || fail "no base?.jpg in $KESTREL_STUDIO_PHOTOS"
    fi
    for ((seed = 0; seed < 10; ++seed)); do
        [[ -f $dir/base$seed.jpg ]] && continue
        convert -size 3000x2000 -seed $((seed + 3)) plasma:fractal -blur 0x1 -quality 90 "$dir/base$seed.jpg" ||
            fail "ImageMagick could not make a photograph"
    done
    {
        printf '[show]\nname = "Five Hundred"\n[settings]\n%s\n' "$settings"
        for ((i = 0; i < 500; ++i)); do
            name=$(printf 'photo%03d.jpg' "$i")
            cp "$dir/base$((i % 10)).jpg" "$dir/$name"
            printf '[[items]]\nfile = "%s"\n' "$name"
        done
    } >"$dir/show.toml"
    rm -f "$dir"/base*.jpg
}
