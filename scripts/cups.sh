# A private cupsd with a cups-pdf queue as the default printer, for the tests
# of the native print path. cups-pdf writes each job as a PDF under
# ${HOME}/PDF of the job's owner. Only a cupsd started here is stopped here;
# on a cupsd that was already running, stop_cups gives back the default
# printer it had and removes the queue if it was added here.

CUPS_QUEUE="ArtnumPDF"
CUPSD_PID=""
CUPS_SHARED=""
CUPS_PREVIOUS_DEFAULT=""
CUPS_QUEUE_ADDED=""

cups_running() {
    lpstat -r 2>/dev/null | grep -q "is running"
}

# cupsd is started directly (not through a shell function) so that $! is the
# PID of cupsd itself and stop_cups really ends it.
launch_cupsd() {
    as_root mkdir -p /run/cups
    if [ "$(id -u)" -eq 0 ]; then
        /usr/sbin/cupsd -f >/dev/null 2>&1 &
    else
        sudo /usr/sbin/cupsd -f >/dev/null 2>&1 &
    fi
    CUPSD_PID=$!
}

start_cups() {
    if cups_running; then
        CUPS_SHARED=1
        CUPS_PREVIOUS_DEFAULT="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')"
    else
        launch_cupsd
        for _ in $(seq 1 50); do
            cups_running && break
            kill -0 "$CUPSD_PID" 2>/dev/null || break
            sleep 0.2
        done
        if ! cups_running; then
            echo "cupsd did not start" >&2
            stop_cups
            return 1
        fi
    fi
    lpstat -p "$CUPS_QUEUE" >/dev/null 2>&1 || CUPS_QUEUE_ADDED=1
    as_root lpadmin -p "$CUPS_QUEUE" -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
        2> >(grep -v "Printer drivers are deprecated" >&2) || return 1
    as_root lpadmin -d "$CUPS_QUEUE" || return 1  # -E above enables and accepts
}

stop_cups() {
    if [ -n "$CUPSD_PID" ]; then
        as_root kill "$CUPSD_PID" 2>/dev/null || true
        wait "$CUPSD_PID" 2>/dev/null || true
        CUPSD_PID=""
    elif [ -n "$CUPS_SHARED" ]; then
        # Another run on the same cupsd may have taken the queue or the old
        # default away already; under set -e a failure here would fail ./test.
        [ -n "$CUPS_QUEUE_ADDED" ] && as_root lpadmin -x "$CUPS_QUEUE" 2>/dev/null || true
        [ -n "$CUPS_PREVIOUS_DEFAULT" ] && as_root lpadmin -d "$CUPS_PREVIOUS_DEFAULT" 2>/dev/null || true
        CUPS_SHARED=""
    fi
    return 0
}
