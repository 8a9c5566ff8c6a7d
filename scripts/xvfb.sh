# Virtual X displays at the densities the desktop tests look at, exported as
# ARTNUM_TEST_DISPLAYS="96=:N 144=:M 192=:K". Each server picks a free display
# number itself, so several runs can share the machine. Only servers started
# here are stopped here, by their own PIDs; a watcher stops them too if the
# shell that started them is killed before it can (a test timeout, Ctrl+C).

XVFB_DENSITIES="96 144 192"
XVFB_PIDS=""
XVFB_WATCHER=""
XVFB_DIR=""

# 2880 pixels are a whole number of millimetres at each of these densities,
# so every server reports exactly the density it was given.
XVFB_SCREEN="2880x2880x24"

start_xvfb() {
    local displays="" dpi number
    XVFB_DIR="$(mktemp -d)"
    for dpi in $XVFB_DENSITIES; do
        Xvfb -displayfd 3 -screen 0 "$XVFB_SCREEN" -dpi "$dpi" -nolisten tcp \
            3>"$XVFB_DIR/$dpi" >/dev/null 2>&1 &
        XVFB_PIDS="$XVFB_PIDS $!"
        for _ in $(seq 1 100); do
            [ -s "$XVFB_DIR/$dpi" ] && break
            kill -0 "$!" 2>/dev/null || break
            sleep 0.1
        done
        number="$(tr -dc 0-9 <"$XVFB_DIR/$dpi")"
        if [ -z "$number" ]; then
            echo "Xvfb at $dpi dpi did not start" >&2
            stop_xvfb
            return 1
        fi
        displays="$displays $dpi=:$number"
    done
    watch_owner
    export ARTNUM_TEST_DISPLAYS="${displays# }"
}

# $$ is the shell that sourced this file, also inside the subshell.
watch_owner() {
    (
        while kill -0 $$ 2>/dev/null; do sleep 1; done
        kill $XVFB_PIDS 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    XVFB_WATCHER=$!
}

stop_xvfb() {
    local pid
    if [ -n "$XVFB_WATCHER" ]; then
        kill "$XVFB_WATCHER" 2>/dev/null || true
        wait "$XVFB_WATCHER" 2>/dev/null || true
        XVFB_WATCHER=""
    fi
    for pid in $XVFB_PIDS; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    XVFB_PIDS=""
    [ -n "$XVFB_DIR" ] && rm -rf "$XVFB_DIR"
    XVFB_DIR=""
    unset ARTNUM_TEST_DISPLAYS
    return 0
}
