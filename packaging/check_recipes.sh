#!/bin/sh
# Tries the recipes of the help page "Using Tavrel from other editors" that run without a
# screen, each exactly as the page gives it, against a stand-in tavrel-host that prints fixed
# markup (or, cancelled, prints nothing and exits 1). Each recipe must put the map below the
# cursor's line and, when cancelled, leave the page as it was. An editor that is not installed
# is reported and skipped; make deps installs Vim and Emacs.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/tavrel-host" <<'DOUBLE'
#!/bin/sh
[ "$*" = --print ] || { echo "tavrel-host: unexpected arguments: $*" >&2; exit 2; }
# As Qt may on some desktops: a warning on the error output, which must not reach the page.
echo "warning from the platform" >&2
[ "${DOUBLE_CANCELS:-}" ] && exit 1
printf '<MAP NAME="m">\n<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="a.html">\n</MAP>\n'
DOUBLE
chmod +x "$work/bin/tavrel-host"
PATH="$work/bin:$PATH"
export PATH

printf '<html>\n<body>\n<p>before</p>\n<p>after</p>\n</body>\n</html>\n' > "$work/page.html"
head -n 3 "$work/page.html" > "$work/expected.html"
tavrel-host --print 2> /dev/null >> "$work/expected.html"
tail -n +4 "$work/page.html" >> "$work/expected.html"

failed=0 tried=0 skipped=""
# check NAME OUTCOME(inserted|cancelled): compares $work/edited.html with what it should be.
check() {
    if [ "$2" = inserted ]; then want="$work/expected.html"; else want="$work/page.html"; fi
    if cmp -s "$want" "$work/edited.html"; then
        echo "ok: $1, $2"
    else
        echo "FAILED: $1, $2; the page became:"; cat "$work/edited.html"; failed=1
    fi
}

# Each editor edits a copy with the cursor on line 3, once as inserted and once cancelled.
for outcome in inserted cancelled; do
    if [ $outcome = cancelled ]; then DOUBLE_CANCELS=1; export DOUBLE_CANCELS; fi

    if command -v vim > /dev/null; then
        cp "$work/page.html" "$work/edited.html"
        vim -N -u NONE -i NONE -n -es -c 3 -c 'read !tavrel-host --print 2>/dev/null' -c wq "$work/edited.html" < /dev/null
        check "Vim, :read !tavrel-host --print 2>/dev/null" $outcome
        tried=$((tried + 1))
    else
        skipped="$skipped Vim"
    fi

    if command -v emacs > /dev/null; then
        # C-u M-! reads the command from the minibuffer, which in batch mode is standard input.
        cp "$work/page.html" "$work/edited.html"
        echo 'tavrel-host --print 2>/dev/null' | emacs -Q --batch --eval "(progn
            (find-file \"$work/edited.html\")
            (forward-line 3)
            (let ((current-prefix-arg '(4))) (call-interactively #'shell-command))
            (save-buffer))" > "$work/emacs.log" 2>&1 || cat "$work/emacs.log"
        check "Emacs, C-u M-! tavrel-host --print 2>/dev/null" $outcome
        tried=$((tried + 1))
    else
        skipped="$skipped Emacs"
    fi

    # Geany's Send Selection to custom command: the current line in, the command's output in its
    # place; Geany keeps the line as it was when the command fails. It keeps the error output
    # apart, as Visual Studio Code does.
    sed -n 3p "$work/page.html" > "$work/line"
    if out=$(sh -c 'cat && tavrel-host --print' < "$work/line" 2> /dev/null); then
        { head -n 2 "$work/page.html"; printf '%s\n' "$out"; tail -n +4 "$work/page.html"; } > "$work/edited.html"
    else
        cp "$work/page.html" "$work/edited.html"
    fi
    check "Geany, sh -c 'cat && tavrel-host --print'" $outcome

    # The Visual Studio Code task's command, with ${lineNumber} and ${file} substituted as it does.
    cp "$work/page.html" "$work/edited.html"
    sh -c "tavrel-host --print | sed -i '3r /dev/stdin' '$work/edited.html'" 2> /dev/null
    check "Visual Studio Code task" $outcome
done

[ -n "$skipped" ] && echo "skipped, not installed:$skipped"
[ $failed = 0 ] || exit 1
echo "recipes tried: $((tried / 2)) editors headless, and the Geany and Visual Studio Code commands"
