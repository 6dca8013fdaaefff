#!/usr/bin/env bash
# Plants the faults of faults.txt one at a time in a scratch copy of the tree
# (build-mutation/) and prints which the suite catches. Run on demand; the
# normal ./test does not run it. Arguments: fault names or regexes (default:
# all), or --list.
set -u
exec python3 "$(dirname "$0")/run_mutants.py" "$@"
