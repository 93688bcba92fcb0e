# shellcheck shell=bash
# Sourced: the sanitizer settings of the sanitized test and long runs.
# AddressSanitizer and LeakSanitizer write their reports to REPORT_DIR/asan.PID
# instead of stderr; UndefinedBehaviorSanitizer (which has no log file when
# it runs inside AddressSanitizer) halts with exit status 86, which no test
# expects. Stacks are unwound fully, as Qt is built without frame pointers:
# the suppressions name Qt's functions and must see them.
#
#   source scripts/sanitizer-env.sh REPORT_DIR
_sv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
_sv_asan="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
_sv_asan+=":detect_stack_use_after_return=1:fast_unwind_on_malloc=0:exitcode=87"
export ASAN_OPTIONS="$_sv_asan:log_path=$1/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$_sv_root/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
unset _sv_root _sv_asan
